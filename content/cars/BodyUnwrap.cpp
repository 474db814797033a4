#include "content/cars/BodyUnwrap.h"

#include "engine/render/TextRaster.h"

#include <glm/common.hpp>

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

namespace {

// A face's island and the affine map between its uv and the two axes of the car it spans.
struct Island {
    glm::vec2 lo, hi;  // uv rectangle
    glm::vec2 at0;     // uv of the box's centre plane
    int axis[2];       // car axis behind uv.x and uv.y
    float perMetre[2];
};

Island island(const BodyLayout& b, Face f) {
    Island is{};
    is.at0 = faceUv(b, f, glm::vec3(0.0f));
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            glm::vec3 e(0.0f);
            e[i] = 1.0f;
            const float d = faceUv(b, f, e)[j] - is.at0[j];
            if (std::fabs(d) > 1e-6f) is.axis[j] = i, is.perMetre[j] = d;
        }
    }
    const glm::vec2 a = faceUv(b, f, -0.5f * b.size), c = faceUv(b, f, 0.5f * b.size);
    is.lo = glm::min(a, c);
    is.hi = glm::max(a, c);
    return is;
}

}  // namespace

engine::render::TexturePtr relaidBodyTexture(const engine::render::Texture& painted, const BodyBox& from, const BodyBox& to) {
    const BodyLayout was = bodyLayout(from.size), is = bodyLayout(to.size);
    constexpr Face kFaces[6] = {kTop, kBottom, kFront, kBack, kLeft, kRight};
    Island before[6], after[6];
    for (int f = 0; f < 6; ++f) before[f] = island(was, kFaces[f]), after[f] = island(is, kFaces[f]);
    const int w = painted.width(), h = painted.height();
    auto out = engine::render::Texture::create(w, h);
    // Half a texel in from the old island's edge, so filtering never reads its gutter.
    const glm::vec2 inset(0.5f / static_cast<float>(w), 0.5f / static_cast<float>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            int best = 0;
            float nearest = 1e9f;
            for (int f = 0; f < 6; ++f) {
                const glm::vec2 out2 = glm::max(glm::max(after[f].lo - uv, uv - after[f].hi), glm::vec2(0.0f));
                const float d = out2.x * out2.x + out2.y * out2.y;
                if (d < nearest) nearest = d, best = f;
            }
            const Island& a = after[best];
            const Island& b = before[best];
            const glm::vec2 inside = glm::clamp(uv, a.lo, a.hi);
            glm::vec2 old = b.at0;
            for (int j = 0; j < 2; ++j) {
                // The spot in the car's frame, then on the old box's face; both islands take their
                // axes in the same order, as both come from one layout.
                const int axis = a.axis[j];
                const float car = (inside[j] - a.at0[j]) / a.perMetre[j] + to.centre[axis];
                old[j] += (car - from.centre[axis]) * b.perMetre[j];
            }
            old = glm::clamp(old, b.lo + inset, b.hi - inset);
            out->setPixel(x, y, painted.sample(old.x, old.y));
        }
    }
    out->name = painted.name;
    out->apply();
    return out;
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

namespace {

// The texel box of a face's rectangle between two points (metres from the layout's centre).
struct TexelBox {
    int x0, y0, x1, y1;
};
TexelBox texels(const BodyLayout& b, Face f, const glm::vec3& p0, const glm::vec3& p1) {
    const int n = kBodyTextureSize;
    const glm::vec2 a = faceUv(b, f, p0), c = faceUv(b, f, p1);
    return {static_cast<int>(std::lround(std::min(a.x, c.x) * n)), static_cast<int>(std::lround(std::min(a.y, c.y) * n)),
            static_cast<int>(std::lround(std::max(a.x, c.x) * n)), static_cast<int>(std::lround(std::max(a.y, c.y) * n))};
}

void fill(engine::render::Texture& t, const TexelBox& r, const glm::vec4& colour) {
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, t.height()); ++y) {
        for (int x = std::max(r.x0, 0); x < std::min(r.x1, t.width()); ++x) t.setPixel(x, y, glm::vec4(glm::vec3(colour), 1.0f));
    }
}

// Text stretched over the box's height, as wide as it runs, from the box's left edge.
void write(engine::render::Texture& t, const TexelBox& r, const engine::render::TextCoverage& text, const glm::vec4& colour,
           bool centred) {
    if (text.empty()) return;
    const int h = r.y1 - r.y0;
    if (h <= 0) return;
    const int w = std::min(r.x1 - r.x0, h * text.width / text.height);
    const int left = centred ? r.x0 + (r.x1 - r.x0 - w) / 2 : r.x0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = text.at(x * text.width / std::max(w, 1), y * text.height / h);
            const int tx = left + x, ty = r.y0 + y;
            if (a <= 0.0f || tx < 0 || ty < 0 || tx >= t.width() || ty >= t.height()) continue;
            const glm::vec4 under = t.getPixel(tx, ty);
            t.setPixel(tx, ty, glm::vec4(glm::vec3(under) + (glm::vec3(colour) - glm::vec3(under)) * a, 1.0f));
        }
    }
}

}  // namespace

engine::render::TexturePtr stockBodyTexture(const BodyLivery& l) {
    const BodyLayout b = bodyLayout(l.size);
    const int n = kBodyTextureSize;
    auto t = engine::render::Texture::create(n, n);
    t->fill(glm::vec4(glm::vec3(l.paint), 1.0f));
    const glm::vec3 c = l.centre;
    const float back = -l.size.z * 0.5f, front = l.size.z * 0.5f;
    // Stripes the whole length of both flanks: a broad one and a thin one over it.
    for (Face f : {kLeft, kRight}) {
        fill(*t, texels(b, f, {0.0f, l.stripeBottom - c.y, back}, {0.0f, l.stripeTop - c.y, front}), l.stripe);
        const float gap = 0.03f, thin = 0.025f;
        fill(*t, texels(b, f, {0.0f, l.stripeTop + gap - c.y, back}, {0.0f, l.stripeTop + gap + thin - c.y, front}), l.stripe);
    }
    // The police word on the front doors, the car's number behind it; both again across the roof.
    const std::string font = kLiveryFont;
    const engine::render::TextCoverage word = engine::render::TextRaster::rasterise(font, "警察", 96);
    const engine::render::TextCoverage number = engine::render::TextRaster::rasterise(font, l.number, 96);
    const float textBottom = l.stripeTop + 0.08f, textTop = textBottom + l.textHeight;
    for (Face f : {kLeft, kRight}) {
        const TexelBox door = texels(b, f, {0.0f, textBottom - c.y, l.wordFrom - c.z}, {0.0f, textTop - c.y, l.wordTo - c.z});
        write(*t, door, word, l.lettering, true);
        const TexelBox rear = texels(b, f, {0.0f, textBottom - c.y, l.numberFrom - c.z}, {0.0f, textTop - c.y, l.numberTo - c.z});
        write(*t, rear, number, l.lettering, true);
    }
    const float roofHalf = l.roofHalfWidth * 0.8f;
    write(*t, texels(b, kTop, {-roofHalf, 0.0f, l.roofWordFrom - c.z}, {roofHalf, 0.0f, l.roofWordTo - c.z}), word, l.lettering, true);
    write(*t, texels(b, kTop, {-roofHalf, 0.0f, l.roofNumberFrom - c.z}, {roofHalf, 0.0f, l.roofNumberTo - c.z}), number, l.lettering,
          true);
    // The underside, wheel arches included, in the dark of a wheel well.
    {
        TexelBox r = texels(b, kBottom, -0.5f * l.size, 0.5f * l.size);
        r.x0 -= 4, r.y0 -= 4, r.x1 += 4, r.y1 += 4;
        fill(*t, r, {0.05f, 0.05f, 0.055f, 1.0f});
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
