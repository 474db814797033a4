/*
 * Caches GL objects in maps keyed by the CPU object's id, each entry holding the version last
 * uploaded and a weak pointer to its owner. mesh(), texture() and cubeMap() return the entry at
 * once while the versions agree, and otherwise upload into the same GL names. sweep() deletes
 * entries whose owner has expired. stream() stands apart, with one set of buffers refilled on each
 * call. Uploads change GL bindings and cache hits do not, so callers bind what they need
 * themselves.
 */
#include "engine/render/GpuResources.h"

#include "engine/base/Log.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::render {
namespace {

// 32768 vertices of 48 bytes (twelve floats) come to 1.5 MiB; mesh() frees a larger scratch after
// the upload.
constexpr std::size_t kScratchKeptVertices = 1u << 15;

// Needs the target VAO and its vertex buffer bound, since each pointer call records the current
// GL_ARRAY_BUFFER in the current VAO. Refilling a buffer keeps its name, so this runs once per
// VAO. Locations 0 to 3 must agree with the vertex shaders' inputs.
void setupVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

void freeMesh(GpuResources::MeshBuffers& b) {
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
    // Zeroed names make a second call harmless and tell stream() to create its buffers anew.
    b = {};
}

// The smaller levels averaged here rather than by glGenerateMipmap: on the software driver that
// call builds and compiles a blit shader on first use, about half a second of the first frame in
// a window, where a 2x2 average of a 1024-pixel picture takes a few milliseconds.
void uploadMipChain(const std::uint8_t* src, int w, int h, int channels, GLint internal, GLenum format) {
    std::vector<std::uint8_t> above, below;
    const auto n = static_cast<std::size_t>(channels);
    // Runs until the 1x1 level is written, because GL treats a chain that stops earlier as
    // incomplete. A 5x3 picture gives 2x1, then 1x1.
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        below.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * n, 0);
        for (int y = 0; y < nh; ++y) {
            // The clamp matters once a side has shrunk to 1: with h = 1 both y0 and y1 are 0, so
            // the single row is counted twice instead of reading past the end.
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const std::size_t a = (static_cast<std::size_t>(y0) * w + x0) * n, b = (static_cast<std::size_t>(y0) * w + x1) * n;
                const std::size_t c = (static_cast<std::size_t>(y1) * w + x0) * n, d = (static_cast<std::size_t>(y1) * w + x1) * n;
                std::uint8_t* out = &below[(static_cast<std::size_t>(y) * nw + x) * n];
                for (std::size_t k = 0; k < n; ++k) {
                    // Adding 2 rounds to nearest, where plain division would darken every level a
                    // little: a sum of 6 gives 2, not 1. The sum is computed as int, so four times
                    // 255 does not overflow.
                    out[k] = static_cast<std::uint8_t>((src[a + k] + src[b + k] + src[c + k] + src[d + k] + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE, below.data());
        // The level just written becomes the source of the next, and the older buffer is reused
        // for output. src has to be pointed at it again after each swap.
        above.swap(below);
        src = above.data();
        w = nw;
        h = nh;
    }
}

void uploadTexture(unsigned name, const Texture& t) {
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. Under GL's default alignment of 4, a one-channel row 5 texels wide
    // would be read as 8 bytes and the picture would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> alpha;
    const std::uint8_t* src = t.data();
    int channels = 4;
    GLint internal = GL_RGBA8;
    GLenum format = GL_RGBA;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    // Keeps a quarter of the memory by sending just the alpha bytes as a red channel; the swizzle
    // then makes shaders read (1, 1, 1, alpha).
    if (t.uploadAlphaOnly) {
        const std::size_t count = static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height());
        alpha.resize(count);
        for (std::size_t i = 0; i < count; ++i) alpha[i] = src[i * 4 + 3];
        src = alpha.data();
        channels = 1;
        internal = GL_R8;
        format = GL_RED;
        swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE;
        swizzle[3] = GL_RED;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE, src);
    // The swizzle belongs to the texture name and outlasts glTexImage2D, so it is set for RGBA
    // too, in case the name held alpha only before.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // GL's default minifying filter expects mipmaps and would leave a texture with level 0 alone
    // incomplete, so a plain filter is set unless the chain is uploaded below.
    GLint min = t.filter == TextureFilter::Mipmapped ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    if (t.filter == TextureFilter::Mipmapped) uploadMipChain(src, t.width(), t.height(), channels, internal, format);
}

}  // namespace

GpuResources::GpuResources() : m_white(Texture::solid({1, 1, 1, 1})) {}

GpuResources::~GpuResources() { releaseAll(); }

// Attribute arrays may be shorter than positions: the vertices beyond their end get an upward
// normal, zero uv and white. Each element of out is overwritten, so nothing of an earlier mesh
// remains in a reused buffer.
void GpuResources::fillVertices(const Mesh& m, std::vector<GpuVertex>& out) {
    out.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        GpuVertex& v = out[i];
        const glm::vec3& p = m.positions[i];
        glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.0f);
        glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1.0f);
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.x, c.y, c.z, c.w}};
    }
}

// The mesh must not be null. The returned reference survives later insertions, as unordered_map
// does not move its elements, but not a sweep() or releaseAll() that removes the entry.
const GpuResources::MeshBuffers& GpuResources::mesh(const MeshPtr& mesh) {
    MeshBuffers& b = m_meshes[mesh->id()];
    if (b.vao && b.version == mesh->version()) {
        if (b.indexVersion != mesh->indexVersion()) {
            // The index buffer binding is part of the VAO, so binding the VAO is enough to refill
            // the indices; the vertices are left as they are.
            glBindVertexArray(b.vao);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                         mesh->indices.data(), mesh->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            glBindVertexArray(0);
            b.indexCount = static_cast<int>(mesh->indices.size());
            b.indexVersion = mesh->indexVersion();
            if (mesh->dropArraysAfterUpload) mesh->dropArrays();
        }
        return b;
    }
    // Done before the versions are recorded below, so a version change made in here would not
    // cause another upload on the next call.
    if (mesh->normals.size() != mesh->positions.size()) mesh->recalculateNormals();
    bool fresh = b.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    glBindVertexArray(b.vao);
    fillVertices(*mesh, m_scratch);
    GLenum usage = mesh->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(GpuVertex)), m_scratch.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), usage);
    if (fresh) setupVertexLayout();
    // Unbound so that a later index buffer binding elsewhere cannot replace the one stored in this
    // VAO.
    glBindVertexArray(0);
    b.indexCount = static_cast<int>(mesh->indices.size());
    b.version = mesh->version();
    b.indexVersion = mesh->indexVersion();
    b.owner = mesh;
    // Last, after the upload, the index count and the versions have been taken from the mesh.
    if (mesh->dropArraysAfterUpload) mesh->dropArrays();
    // A city block's vertices are megabytes; the scratch is kept only at the size of everyday
    // uploads (skid marks, LED signs, a repainted sign).
    if (m_scratch.capacity() > kScratchKeptVertices) std::vector<GpuVertex>().swap(m_scratch);
    return b;
}

unsigned GpuResources::texture(const TexturePtr& tex) {
    const TexturePtr& t = tex ? tex : m_white;
    TextureEntry& e = m_textures[t->id()];
    if (e.name && e.version == t->version()) return e.name;
    if (!e.name) glGenTextures(1, &e.name);
    if (!t->hasPixels()) {
        // Dropped after another renderer's upload: nothing left to send.
        logf(LogLevel::Warning, "render: texture '{}' has no pixels left to upload; drawn white", t->name);
        uploadTexture(e.name, *m_white);
    } else {
        uploadTexture(e.name, *t);
    }
    e.version = t->version();
    e.owner = t;
    if (t->dropPixelsAfterUpload) t->dropPixels();
    return e.name;
}

unsigned GpuResources::cubeMap(const CubeMapPtr& cube) {
    if (!cube) return 0;
    TextureEntry& e = m_cubes[cube->id()];
    if (e.name && e.version == cube->version()) return e.name;
    if (!e.name) glGenTextures(1, &e.name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, e.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int f = 0; f < 6; ++f) {
        const Texture& t = cube->face(f);
        // The six face targets are consecutive enums, so faces must be ordered +X, -X, +Y, -Y, +Z,
        // -Z.
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8, t.width(), t.height(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, t.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    e.version = cube->version();
    e.owner = cube;
    return e.name;
}

// Returns with its VAO still bound. Each call discards the previous contents, so draw one batch
// before streaming the next.
unsigned GpuResources::stream(const GpuVertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                              std::size_t indexCount) {
    MeshBuffers& b = m_stream;
    bool fresh = b.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    std::size_t vb = vertexCount * sizeof(GpuVertex), ib = indexCount * sizeof(std::uint32_t);
    // Orphan and refill: the driver need not wait for the previous draw.
    if (vb > m_streamVboBytes) m_streamVboBytes = vb * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    if (ib > m_streamIboBytes) m_streamIboBytes = ib * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamIboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices);
    if (fresh) setupVertexLayout();
    return b.vao;
}

void GpuResources::sweep() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.owner.expired()) {
            freeMesh(it->second);
            // erase() returns the next entry; incrementing the erased iterator would be undefined.
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* map : {&m_textures, &m_cubes}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.name);
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

// After this the maps are empty and the stream's names are zero, so the destructor's own call
// makes no GL calls unless something was uploaded in between.
void GpuResources::releaseAll() {
    for (auto& [id, b] : m_meshes) freeMesh(b);
    m_meshes.clear();
    for (auto* map : {&m_textures, &m_cubes}) {
        for (auto& [id, e] : *map) glDeleteTextures(1, &e.name);
        map->clear();
    }
    freeMesh(m_stream);
}

}  // namespace engine::render
