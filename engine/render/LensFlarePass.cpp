#include "engine/render/LensFlarePass.h"

#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

void LensFlarePass::start() { m_sprite = Texture::radial(64, 2.5f, {1, 1, 1}); }

// Whether opaque geometry lies between the eye and the light; the light's own object tree (the
// car a beacon sits on) does not hide it. Bounds pick the candidates; small meshes are then
// tested triangle by triangle. A big mesh whose bounds hold the eye or the light (the ground,
// a merged block of streets) would hide every light near it by its bounds alone, so it counts
// only when it is too big to test and lies wholly elsewhere.
bool LensFlarePass::occluded(const std::vector<MeshRenderer*>& renderers, const LensFlare& flare, const glm::vec3& eye,
                             const glm::vec3& light) {
    constexpr std::size_t kExactTriangles = 4096;
    glm::vec3 d = light - eye;
    float len = glm::length(d);
    if (len < 1e-4f) return false;
    d /= len;
    const Object* root = &flare.object();
    while (root->parent()) root = root->parent();
    auto inside = [](const Bounds& b, const glm::vec3& p) {
        return glm::all(glm::greaterThanEqual(p, b.min)) && glm::all(glm::lessThanEqual(p, b.max));
    };
    for (MeshRenderer* r : renderers) {
        if (!r->mesh || !r->material || r->material->transparent) continue;
        if (&r->object() == root || r->object().isChildOf(*root)) continue;
        Bounds b = r->worldBounds();
        float t0 = 0.0f, t1 = len;
        bool hit = true;
        for (int i = 0; i < 3 && hit; ++i) {
            if (std::abs(d[i]) < 1e-8f) {
                hit = eye[i] >= b.min[i] && eye[i] <= b.max[i];
                continue;
            }
            float a = (b.min[i] - eye[i]) / d[i], c = (b.max[i] - eye[i]) / d[i];
            t0 = std::max(t0, std::min(a, c));
            t1 = std::min(t1, std::max(a, c));
            hit = t0 <= t1;
        }
        if (!hit) continue;
        if (r->mesh->triangleCount() <= kExactTriangles && !r->mesh->arraysDropped()) {
            if (r->raycast(Ray{eye, d}, len)) return true;
        } else if (!inside(b, eye) && !inside(b, light)) {
            return true;
        }
    }
    return false;
}

void LensFlarePass::add(Scene& scene, Camera* cam, int w, int h, const LightingDef& lighting, DrawList2D& out) {
    if (!cam) return;
    std::vector<MeshRenderer*> renderers;
    bool haveRenderers = false;
    for (LensFlare* f : scene.findObjectsOfType<LensFlare>()) {
        glm::vec3 source = f->followSun ? cam->transform().position() - lighting.sunDirection * (cam->farClip * 0.9f)
                                        : f->transform().position();
        glm::vec3 sp = cam->worldToScreenPoint(source, {static_cast<float>(w), static_cast<float>(h)});
        if (sp.z <= 0.0f) continue;
        glm::vec2 light(sp.x, static_cast<float>(h) - sp.y);  // to top-left pixels
        glm::vec2 centre(w * 0.5f, h * 0.5f);
        glm::vec2 off = (light - centre) / centre;
        float fade = 1.0f - std::clamp(std::max(std::abs(off.x), std::abs(off.y)) - 0.6f, 0.0f, 0.6f) / 0.6f;
        if (fade <= 0.0f) continue;
        float bright = std::max(f->brightness, 0.0f);
        if (bright <= 0.0f) continue;
        if (f->occlusion) {
            if (!haveRenderers) renderers = scene.findObjectsOfType<MeshRenderer>();
            haveRenderers = true;
            if (occluded(renderers, *f, cam->transform().position(), source)) continue;
        }
        m_stats.flareSprites += static_cast<int>(f->elements.size());
        for (const auto& el : f->elements) {
            glm::vec2 pos = light + (centre - light) * el.position;
            float half = el.size * static_cast<float>(h) * 0.5f * std::sqrt(std::max(bright, 1.0f));
            glm::vec4 c = el.color * f->color;
            c.w *= fade * std::min(bright, 1.0f);
            out.addQuad(pos - half, pos + half, c, m_sprite, true);
        }
    }
}

}  // namespace engine::render
