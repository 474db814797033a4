// Every particle of a view in as few draws as the pictures allow: all blended puffs that use the
// soft round puff (smoke, dust, spray, from every car and wreck) in one draw sorted back to front,
// all glowing ones (flames, sparks) added in another, which needs no order; emitters with a picture
// of their own in a draw each. The software rasteriser pays for every pixel a puff covers, so a
// puff's size on screen is capped and a puff the camera is inside fades out (it would show only as
// a veil over the whole view). The shader is the cheapest that keeps the look: the puff's falloff
// computed, the colour lit at birth, fog per corner. Owned by ScenePass; start() and draw() need
// the GL context current, build() does not.
#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderView.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::render {

class ParticleEmitter;
struct LightingDef;
struct RenderStats;

class ParticlePass {
public:
    // A puff covers at most this share of the view's height (its diameter), 0..1.
    float maxScreenShare = 0.4f;
    // A puff fades out as the camera comes closer than this many of its radii, to gone at one.
    float nearFadeRadii = 3.0f;

    struct Batch {
        TexturePtr texture;  // null: the soft round puff
        bool additive = false;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    // Lays out the quads of these emitters as the view sees them (no GL): blended batches first,
    // back to front, then the additive one.
    // light: what a lit emitter's colour is multiplied by (see light()).
    void build(const std::vector<ParticleEmitter*>& emitters, const RenderView& view, const glm::vec3& light = glm::vec3(1.0f));
    // A puff's light: lit on its sunny side and by the sky all round, about half the sun plus ambient.
    static glm::vec3 light(const LightingDef& lighting);
    const std::vector<GpuVertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<Batch>& batches() const { return m_batches; }

    bool start(GpuResources& gpu, std::string& error);
    // Draws the scene's particles into the bound framebuffer (depth tested, depth not written).
    void draw(Scene& scene, const RenderView& view, const LightingDef& lighting, RenderStats& stats);

private:
    struct Puff {
        float depth;
        glm::vec3 position;
        float half;  // m
        float rotationDeg;
        glm::vec4 colour;
    };
    void gather(const ParticleEmitter& e, const RenderView& view, const glm::vec3& light, std::vector<Puff>& out) const;
    void emit(std::vector<Puff>& puffs, const RenderView& view, const TexturePtr& texture, bool additive, bool sort);

    GpuResources* m_gpu = nullptr;
    GlProgram m_puff, m_pictured;
    std::vector<GpuVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<Batch> m_batches;
    std::vector<Puff> m_blended, m_additive, m_own;
};

}  // namespace engine::render
