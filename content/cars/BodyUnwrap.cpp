#include "content/cars/BodyUnwrap.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

enum Face { kTop,
            kBottom,
            kFront,
            kBack,
            kLeft,
            kRight };

// uv of a point on a face, the point in metres from the box's centre. Every face is its own
// island, upright and unmirrored as seen from outside (a sticker reads the right way round on
// both flanks); the islands sit a few pixels apart so filtering never mixes two faces.
glm::vec2 faceUv(const BodyLayout& b, Face f, const glm::vec3& p) {
    const float w = b.size.x, h = b.size.y, l = b.size.z, k = b.scale, g = b.gutter;
    const glm::vec2 o = b.origin;
    const float row3 = o.y + 2.0f * h * k + 2.0f * g;
    switch (f) {
        case kRight: return {o.x + (p.z + l / 2) * k, o.y + (h / 2 - p.y) * k};
        case kLeft: return {o.x + (l / 2 - p.z) * k, o.y + h * k + g + (h / 2 - p.y) * k};
        case kTop: return {o.x + (p.x + w / 2) * k, row3 + (l / 2 - p.z) * k};
        case kBottom: return {o.x + w * k + g + (p.x + w / 2) * k, row3 + (p.z + l / 2) * k};
        case kFront: return {o.x + 2.0f * (w * k + g) + (w / 2 - p.x) * k, row3 + (h / 2 - p.y) * k};
        case kBack: return {o.x + 2.0f * (w * k + g) + (p.x + w / 2) * k, row3 + h * k + g + (h / 2 - p.y) * k};
    }
    return {0.0f, 0.0f};
}

}  // namespace

glm::vec2 bodyUv(const BodyLayout& b, engine::render::LoftFace face, const glm::vec3& fromCentre) {
    using engine::render::LoftFace;
    switch (face) {
        case LoftFace::Top: return faceUv(b, kTop, fromCentre);
        case LoftFace::Bottom: return faceUv(b, kBottom, fromCentre);
        case LoftFace::Front: return faceUv(b, kFront, fromCentre);
        case LoftFace::Back: return faceUv(b, kBack, fromCentre);
        case LoftFace::Left: return faceUv(b, kLeft, fromCentre);
        case LoftFace::Right: return faceUv(b, kRight, fromCentre);
    }
    return faceUv(b, kTop, fromCentre);
}

BodyLayout bodyLayout(const glm::vec3& size) {
    BodyLayout b;
    b.size = size;
    const float margin = 12.0f / kBodyTextureSize;  // room for the filtering to bleed into
    b.gutter = 10.0f / kBodyTextureSize;
    const float across = std::max(size.z, 3.0f * size.x), down = size.z + 2.0f * size.y;
    const float room = 1.0f - 2.0f * margin - 2.0f * b.gutter;
    b.scale = room / std::max(across, down);
    const float usedX = std::max(size.z * b.scale, 3.0f * size.x * b.scale + 2.0f * b.gutter);
    const float usedY = down * b.scale + 2.0f * b.gutter;
    b.origin = {(1.0f - usedX) / 2.0f, (1.0f - usedY) / 2.0f};
    return b;
}

std::shared_ptr<engine::render::Mesh> unwrappedBodyMesh(const glm::vec3& size) {
    const BodyLayout b = bodyLayout(size);
    auto m = engine::render::Mesh::create();
    // Normal and two axes spanning each face, wound as the engine's unit cube is.
    struct FaceDef {
        Face face;
        glm::vec3 n, u, v;
    };
    const FaceDef faces[6] = {
        {kBack, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {kFront, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {kRight, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {kLeft, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {kTop, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {kBottom, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const FaceDef& f : faces) {
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            const glm::vec3 p = 0.5f * (f.n + c.x * f.u + c.y * f.v);
            m->positions.push_back(p);
            m->normals.push_back(f.n);
            m->uvs.push_back(faceUv(b, f.face, p * size));
        }
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) m->indices.push_back(base + k);
    }
    m->markChanged();
    return m;
}

engine::render::TexturePtr stockBodyTexture(const glm::vec3& size, const glm::vec4& paint, const glm::vec4& band) {
    const BodyLayout b = bodyLayout(size);
    const int n = kBodyTextureSize;
    auto t = engine::render::Texture::create(n, n);
    t->fill(glm::vec4(glm::vec3(paint), 1.0f));
    // The door band: a third of the body's height, half its length, on both sides.
    const float h = size.y, l = size.z;
    for (Face f : {kLeft, kRight}) {
        const glm::vec2 a = faceUv(b, f, {0.0f, -0.15f * h, 0.25f * l});
        const glm::vec2 c = faceUv(b, f, {0.0f, 0.15f * h, -0.25f * l});
        const int x0 = static_cast<int>(std::lround(std::min(a.x, c.x) * n)), x1 = static_cast<int>(std::lround(std::max(a.x, c.x) * n));
        const int y0 = static_cast<int>(std::lround(std::min(a.y, c.y) * n)), y1 = static_cast<int>(std::lround(std::max(a.y, c.y) * n));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) t->setPixel(x, y, glm::vec4(glm::vec3(band), 1.0f));
        }
    }
    // The underside, wheel arches included, in the dark of a wheel well.
    {
        const glm::vec2 a = faceUv(b, kBottom, -0.5f * size), c = faceUv(b, kBottom, 0.5f * size);
        const int x0 = static_cast<int>(std::floor(std::min(a.x, c.x) * n)) - 4, x1 = static_cast<int>(std::ceil(std::max(a.x, c.x) * n)) + 4;
        const int y0 = static_cast<int>(std::floor(std::min(a.y, c.y) * n)) - 4, y1 = static_cast<int>(std::ceil(std::max(a.y, c.y) * n)) + 4;
        for (int y = std::max(y0, 0); y < std::min(y1, n); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, n); ++x) t->setPixel(x, y, {0.05f, 0.05f, 0.055f, 1.0f});
        }
    }
    t->name = "stock body";
    t->apply();
    return t;
}

std::shared_ptr<engine::physics::TriangleMesh> paintCollider(const engine::render::Mesh& mesh, const glm::vec3& scale) {
    auto tm = std::make_shared<engine::physics::TriangleMesh>();
    for (const glm::vec3& p : mesh.positions) tm->vertices.push_back(p * scale);
    tm->indices = mesh.indices;
    tm->uvs = mesh.uvs;
    if (tm->uvs.size() != tm->vertices.size()) tm->uvs.assign(tm->vertices.size(), glm::vec2(0.0f));
    return tm;
}

}  // namespace content
