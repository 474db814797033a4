/*
 * Turns the visible emitters' particles into camera-facing shapes and draws them in batches from
 * one shared upload. build() has gather() turn particles into Puffs, and emit() turn a set of
 * Puffs into vertices, indices and one Batch; draw() runs build(), uploads the arrays and issues
 * the batches in order. That order matters: blended round puffs, then emitters with a picture,
 * then additive round puffs. start() compiles the two shader variants and stores the GpuResources
 * that draw() needs.
 */
#include "engine/render/ParticlePass.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Fog per corner: a puff is small against the fog's reach, so its middle needs no value of its own.
const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, 1 on / 0 off
uniform float uAdditive;
out vec2 vUv;
out vec4 vColor;
void main() {
    float d = length(aPosition - uCameraPosition);
    float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    // Blended puffs take the fog's colour; glowing ones would add it, so they fade instead.
    vColor = uAdditive > 0.5 ? vec4(aColor.rgb, aColor.a * (1.0 - f)) : vec4(mix(aColor.rgb, uFogColor, f), aColor.a);
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The soft round puff without a texture fetch: (1 - r)^1.6 closely, from r alone.
const char* const kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
#ifdef PICTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef PICTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    vec2 d = vUv * 2.0 - 1.0;
    float r = min(sqrt(dot(d, d)), 1.0);
    float k = 1.0 - r;
    fragColor = vec4(vColor.rgb, vColor.a * k * k * (1.0 + 0.6 * r));
#endif
}
)";

}  // namespace

glm::vec3 ParticlePass::light(const LightingDef& lighting) {
    // With ambient 0.3 and a white sun of intensity 1 this gives 0.85. The cap at 1 keeps light
    // from raising a puff's colour above its own.
    return glm::min(lighting.ambient + lighting.sunColor * lighting.sunIntensity * 0.55f, glm::vec3(1.0f));
}

void ParticlePass::gather(const ParticleEmitter& e, const RenderView& view, const glm::vec3& light, std::vector<Puff>& out) const {
    const glm::vec3 shade = e.lit ? light : glm::vec3(1.0f);
    const glm::vec3 forward = glm::normalize(glm::cross(view.right, view.up));
    // At a 60 degree field of view this is about 1.732, so with maxScreenShare 0.4 a puff 2 m
    // ahead is held to a half-size of about 0.46 m.
    const float focal = view.proj[1][1];  // 1 / tan(half the vertical field of view)
    for (const Particle& p : e.particles()) {
        Puff puff{};
        puff.position = e.worldPosition(p);
        puff.half = e.sizeOf(p) * 0.5f;
        puff.depth = glm::dot(puff.position - view.position, forward);
        // Depth is measured along the view direction to the puff's centre, so one whose centre is
        // slightly behind the camera passes here; the near fade below then takes it to zero.
        if (puff.half <= 0.0f || puff.depth <= -puff.half) continue;
        puff.colour = e.colorOf(p);
        puff.colour = glm::vec4(glm::vec3(puff.colour) * shade, puff.colour.w);
        // Inside or nearly inside the puff: fade, to nothing at its surface.
        const float fadeFrom = puff.half * std::max(nearFadeRadii, 1.0f);
        if (puff.depth < fadeFrom) {
            // With half 0.5 and three radii the fade starts at depth 1.5: at depth 1.0, t is 0.5
            // and the alpha halves; at 0.5 it is gone. The floor on the divisor covers
            // nearFadeRadii of 1 or less, where both ends of the fade meet.
            const float t = glm::clamp((puff.depth - puff.half) / std::max(fadeFrom - puff.half, 1e-3f), 0.0f, 1.0f);
            puff.colour.w *= t * t * (3.0f - 2.0f * t);
        }
        // Less than one step of an 8-bit channel is dropped before it costs any pixels. The size
        // cap comes after this, so the fade has worked with the true radius.
        if (puff.colour.w < 1.0f / 255.0f) continue;
        // Its diameter over the view's height is half * focal / depth.
        if (focal > 0.0f) puff.half = std::min(puff.half, maxScreenShare * std::max(puff.depth, 0.0f) / focal);
        puff.rotationDeg = p.rotationDeg;
        out.push_back(puff);
    }
}

// Appends one batch to the shared arrays and empties puffs, so the caller can refill the same
// vector. An empty set adds no batch.
void ParticlePass::emit(std::vector<Puff>& puffs, const RenderView& view, const TexturePtr& texture, bool additive, bool sort) {
    if (puffs.empty()) return;
    // Farthest first, because blending over depends on order; adding does not, so additive sets
    // skip the sort.
    if (sort) std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.depth > b.depth; });
    Batch b;
    b.texture = texture;
    b.additive = additive;
    b.firstIndex = static_cast<std::uint32_t>(m_indices.size());
    // The soft round puff on an octagon round it instead of a square: the rasteriser pays for every
    // pixel of the shape, and the square's corners (a sixth of it) are clear anyway. A picture of
    // an emitter's own may fill its corners, so it keeps the square.
    static const std::vector<glm::vec2> kSquare{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const std::vector<glm::vec2> kOctagon = [] {
        std::vector<glm::vec2> v;
        // Corners lie about 1.082 from the centre, the first at (1, 0.414). The octagon therefore
        // stays inside the square, and its texture coordinates within 0 to 1.
        const float reach = 1.0f / std::cos(glm::radians(22.5f));  // its sides touch the circle
        for (int i = 0; i < 8; ++i) {
            const float a = glm::radians(22.5f + 45.0f * static_cast<float>(i));
            v.emplace_back(std::cos(a) * reach, std::sin(a) * reach);
        }
        return v;
    }();
    const std::vector<glm::vec2>& shape = texture ? kSquare : kOctagon;
    const auto corners = static_cast<std::uint32_t>(shape.size());
    for (const Puff& p : puffs) {
        const float a = glm::radians(p.rotationDeg);
        // The camera's own axes, turned by the puff's rotation and scaled to its half-size, keep
        // each shape parallel to the screen. At 90 degrees rx points along view.up and ry against
        // view.right.
        const glm::vec3 rx = (view.right * std::cos(a) + view.up * std::sin(a)) * p.half;
        const glm::vec3 ry = (view.up * std::cos(a) - view.right * std::sin(a)) * p.half;
        const auto base = static_cast<std::uint32_t>(m_vertices.size());
        for (const glm::vec2& u : shape) {
            const glm::vec3 c = p.position + rx * u.x + ry * u.y;
            // The constant (0, 1, 0) fills a vertex field that the particle shaders have no input
            // for. The second texture coordinate is flipped, so the top edge of the shape gets 0.
            m_vertices.push_back({{c.x, c.y, c.z},
                                  {0.0f, 1.0f, 0.0f},
                                  {0.5f + 0.5f * u.x, 0.5f - 0.5f * u.y},
                                  {p.colour.x, p.colour.y, p.colour.z, p.colour.w}});
        }
        // A fan from the first corner, which works because both shapes are convex: two triangles
        // for the square, six for the octagon.
        for (std::uint32_t k = 1; k + 1 < corners; ++k) {
            m_indices.push_back(base);
            m_indices.push_back(base + k);
            m_indices.push_back(base + k + 1);
        }
    }
    b.indexCount = static_cast<std::uint32_t>(m_indices.size()) - b.firstIndex;
    m_batches.push_back(std::move(b));
    puffs.clear();
}

// Starts from empty arrays each time, so vertices(), indices() and batches() describe the latest
// view only.
void ParticlePass::build(const std::vector<ParticleEmitter*>& emitters, const RenderView& view, const glm::vec3& light) {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_blended.clear();
    m_additive.clear();
    for (const ParticleEmitter* e : emitters) {
        if (!e || e->particles().empty() || !view.layerVisible(e->object().layer())) continue;
        // Puffs of all untextured emitters share two lists, so smoke from different emitters is
        // sorted together and not emitter by emitter.
        if (!e->texture) gather(*e, view, light, e->additive ? m_additive : m_blended);
    }
    emit(m_blended, view, nullptr, false, true);
    // Emitters with their own picture: a draw each, between the smoke and the glow.
    for (const ParticleEmitter* e : emitters) {
        // These follow the order of the list; sorting happens only within one emitter, and only if
        // it blends.
        if (!e || !e->texture || e->particles().empty() || !view.layerVisible(e->object().layer())) continue;
        gather(*e, view, light, m_own);
        emit(m_own, view, e->texture, e->additive, !e->additive);
    }
    emit(m_additive, view, nullptr, true, false);
}

bool ParticlePass::start(GpuResources& gpu, std::string& error) {
    m_gpu = &gpu;
    if (!m_puff.build(kVertex, kFragment)) {
        error = "particle shader: " + m_puff.error();
        return false;
    }
    // The same fragment source compiled again, with the define placed ahead of it to switch in the
    // texture lookup.
    if (!m_pictured.build(kVertex, std::string("#define PICTURED\n") + kFragment)) {
        error = "pictured particle shader: " + m_pictured.error();
        return false;
    }
    return true;
}

void ParticlePass::draw(Scene& scene, const RenderView& view, const LightingDef& lighting, RenderStats& stats) {
    build(scene.findObjectsOfType<ParticleEmitter>(), view, light(lighting));
    // With nothing to show, no GL state is touched.
    if (m_batches.empty() || !m_gpu) return;
    // Indices count from the start of the shared vertex array, so one upload and one vertex array
    // serve all the batches.
    const unsigned vao = m_gpu->stream(m_vertices.data(), m_vertices.size(), m_indices.data(), m_indices.size());
    glBindVertexArray(vao);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const glm::mat4 viewProj = view.proj * view.view;
    GlProgram* bound = nullptr;
    for (const Batch& b : m_batches) {
        GlProgram& prog = b.texture ? m_pictured : m_puff;
        // The view and fog values are the same for the whole pass, so they are set only when the
        // program changes, at most three times given the batch order. uAdditive can differ between
        // batches of one program and is set for each.
        if (bound != &prog) {
            prog.use();
            prog.set("uViewProj", viewProj);
            prog.set("uCameraPosition", view.position);
            prog.set("uFogColor", lighting.fogColor);
            prog.set("uFog", glm::vec3(lighting.fogStart, lighting.fogEnd, lighting.fog ? 1.0f : 0.0f));
            if (b.texture) prog.set("uTexture", 0);
            bound = &prog;
        }
        prog.set("uAdditive", b.additive ? 1.0f : 0.0f);
        if (b.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_gpu->texture(b.texture));
        }
        glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // The offset is in bytes: firstIndex 12 starts at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(b.indexCount / 3);
    }
    // The last batch is often additive, so the blend function goes back to plain alpha. Blending
    // on, depth writes off and culling off remain as set above.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine::render
