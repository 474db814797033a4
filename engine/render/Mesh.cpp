/*
 * Keeps triangle meshes in CPU arrays, builds simple shapes into them, merges one mesh into
 * another and finds where a ray hits. The arrays are public and edited directly, so bounds and
 * version are right only after markChanged(), which the shape builders call last and append()
 * leaves to its caller. replaceIndices() counts on a version of its own, since the vertices stay
 * as they were. The normals and the ray test skip triangles with an index beyond the positions.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::render {
namespace {
// Atomic, so meshes made on different threads still get different ids.
std::atomic<std::uint64_t> g_nextMeshId{1};
}

// Centre and half size are handled separately: each new half size sums the old ones weighted by
// the absolute matrix entries, which spares moving eight corners. A box of half size 0.5 turned 45
// degrees about y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x and z.
Bounds Bounds::transformed(const glm::mat4& m) const {
    glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    glm::vec3 e = extents();
    glm::vec3 out(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i] += std::abs(m[j][i]) * e[j];
    return {c - out, c + out};
}

void Bounds::encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::encapsulate(const Bounds& b) {
    encapsulate(b.min);
    encapsulate(b.max);
}

Mesh::Mesh() : m_id(g_nextMeshId++) {}

void Mesh::markChanged() {
    if (positions.empty()) {
        m_bounds = {};
    } else {
        // Starts from the first vertex, because a default box sits at the origin and would stretch
        // the bounds to it.
        m_bounds = {positions[0], positions[0]};
        for (const auto& p : positions) m_bounds.encapsulate(p);
    }
    m_droppedTriangles = 0;
    ++m_version;
}

void Mesh::replaceIndices(std::vector<std::uint32_t> newIndices, const Bounds& bounds) {
    indices = std::move(newIndices);
    // Taken from the caller as given, not computed from the indices; m_version stays, so only the
    // index version tells of this change.
    m_bounds = bounds;
    m_droppedTriangles = 0;
    ++m_indexVersion;
}

void Mesh::dropArrays() {
    // Taken before the arrays go; a second call finds no indices and keeps the earlier count.
    if (!indices.empty()) m_droppedTriangles = indices.size() / 3;
    // Swapping with an empty temporary lets the memory go, where clear() would keep the capacity.
    std::vector<glm::vec3>().swap(positions);
    std::vector<glm::vec3>().swap(normals);
    std::vector<glm::vec2>().swap(uvs);
    std::vector<glm::vec4>().swap(colors);
    std::vector<std::uint32_t>().swap(indices);
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise front faces in a left-handed frame: (b-a) x (c-a) points out of the face.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large faces weigh more at a shared vertex.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex with no triangle, or whose faces cancel out, points up instead of dividing by
        // zero.
        n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    }
}

void Mesh::append(const Mesh& other, const glm::mat4& m, const glm::vec4& tint) {
    auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals square to their surface under uneven scale: with x
    // scaled by 2, (1, 1, 0) turns towards (0.5, 1, 0), not (2, 1, 0).
    glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
    size_t n = other.positions.size();
    for (size_t i = 0; i < n; ++i) {
        positions.push_back(glm::vec3(m * glm::vec4(other.positions[i], 1.0f)));
        // Missing normals, uvs and colours get defaults, so each vertex adds one entry to all four
        // arrays and they stay in step.
        glm::vec3 nrm = i < other.normals.size() ? other.normals[i] : glm::vec3(0, 1, 0);
        glm::vec3 t = nm * nrm;
        float len = glm::length(t);
        normals.push_back(len > 0.0f ? t / len : glm::vec3(0, 1, 0));
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : glm::vec2(0.0f));
        colors.push_back((i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f)) * tint);
    }
    // A mirroring transform flips the winding; keep faces facing out.
    bool flip = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[flip ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[flip ? i + 1 : i + 2]);
    }
}

std::optional<MeshHit> Mesh::raycast(const Ray& worldRay, const glm::mat4& localToWorld, float maxDistance) const {
    glm::mat4 inv = glm::inverse(localToWorld);
    glm::vec3 o = glm::vec3(inv * glm::vec4(worldRay.origin, 1.0f));
    // A w of 0 keeps the translation out, and the result must not be normalised: under a scale of
    // 2 the direction shrinks to half length, so a face 5 local units ahead gives t = 10, its
    // world distance.
    glm::vec3 d = glm::vec3(inv * glm::vec4(worldRay.direction, 0.0f));
    std::optional<MeshHit> best;
    float bestT = 0.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        if (ia >= positions.size() || ib >= positions.size() || ic >= positions.size()) continue;
        const glm::vec3 &a = positions[ia], &b = positions[ib], &c = positions[ic];
        // Moller-Trumbore; t is in units of the local direction, which is the world distance
        // because the local direction is the world unit direction mapped through the inverse.
        glm::vec3 e1 = b - a, e2 = c - a;
        glm::vec3 p = glm::cross(d, e2);
        float det = glm::dot(e1, p);
        // The ray runs along the triangle's plane, or the triangle has no area. Testing the
        // absolute value lets back faces count as hits.
        if (std::abs(det) < 1e-12f) continue;
        float invDet = 1.0f / det;
        glm::vec3 s = o - a;
        // u and v are the weights of b and c, and a has the rest, 1 - u - v; a negative weight
        // means the point is outside.
        float u = glm::dot(s, p) * invDet;
        if (u < 0.0f || u > 1.0f) continue;
        glm::vec3 q = glm::cross(s, e1);
        float v = glm::dot(d, q) * invDet;
        if (v < 0.0f || u + v > 1.0f) continue;
        float t = glm::dot(e2, q) * invDet;
        if (t < 0.0f || t > maxDistance || (best && t >= bestT)) continue;
        bestT = t;
        MeshHit hit;
        hit.distance = t;
        hit.point = worldRay.at(t);
        hit.triangle = static_cast<int>(i / 3);
        // The normal follows the winding, so a hit from behind reports one pointing along the ray,
        // not back at its origin.
        glm::vec3 wn = glm::vec3(glm::transpose(inv) * glm::vec4(glm::cross(e1, e2), 0.0f));
        hit.normal = glm::length(wn) > 0.0f ? glm::normalize(wn) : glm::vec3(0, 1, 0);
        if (!uvs.empty() && uvs.size() == positions.size()) {
            hit.uv = uvs[ia] * (1.0f - u - v) + uvs[ib] * u + uvs[ic] * v;
        }
        best = hit;
    }
    return best;
}

std::shared_ptr<Mesh> Mesh::cube() {
    auto m = create();
    // Each face: normal, and two axes spanning it chosen so the winding is clockwise seen from outside.
    const glm::vec3 faces[6][3] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const auto& f : faces) {
        // Each face has four vertices of its own, 24 in all, so normals stay flat and every face
        // shows the whole texture.
        auto base = static_cast<std::uint32_t>(m->positions.size());
        glm::vec3 n = f[0], u = f[1], v = f[2];
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            m->positions.push_back(0.5f * (n + c.x * u + c.y * v));
            m->normals.push_back(n);
            m->uvs.push_back({(c.x + 1) * 0.5f, (1 - c.y) * 0.5f});
        }
        // Clockwise seen from outside (left-handed: front faces wind clockwise).
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) m->indices.push_back(base + k);
    }
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(float size, int cells) {
    auto m = create();
    // At least one cell, as the count divides below.
    cells = std::max(cells, 1);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
            m->positions.push_back({(fx - 0.5f) * size, 0.0f, (fz - 0.5f) * size});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({fx, 1.0f - fz});
        }
    }
    auto row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            std::uint32_t i = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Neighbouring cells share vertices. With one cell, row is 2 and the triangles are 0,
            // 2, 1 and 1, 2, 3.
            for (std::uint32_t k : {i, i + row, i + 1, i + 1, i + row, i + row + 1}) m->indices.push_back(k);
        }
    }
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(int segments, int rings) {
    auto m = create();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        float phi = 3.14159265f * static_cast<float>(r) / rings;
        // One column more than segments: the last repeats the first's place with u = 1 instead of
        // 0, so the texture doesn't run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * 3.14159265f * static_cast<float>(s) / segments;
            glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            m->positions.push_back(n * 0.5f);
            m->normals.push_back(n);
            m->uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t i = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            // At the poles a whole ring shares one point, so one triangle of each quad there has
            // no area.
            for (std::uint32_t k : {i, i + row, i + 1, i + 1, i + row, i + row + 1}) m->indices.push_back(k);
        }
    }
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::quad() {
    auto m = create();
    m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->normals.assign(4, {0, 0, -1});
    m->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m->indices = {0, 2, 1, 0, 3, 2};
    m->markChanged();
    return m;
}

}  // namespace engine::render
