// One view of the scene into the bound framebuffer: opaque meshes and static batches front to back
// (frustum and distance culled), the sky, blob shadows, transparent meshes back to front, then
// particles. Lit with the sun, fog and the nearest point lights. Owned by the Renderer; needs its
// GL context current.
#pragma once

#include "engine/render/FrameTarget.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/RenderView.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SkyPass.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::render {

class Frustum;
class MeshRenderer;
class MotionSmoothing;
class StaticBatches;
struct RenderStats;
struct ShadowFit;

class ScenePass {
public:
    explicit ScenePass(RenderStats& stats) : m_stats(stats), m_sky(stats) {}

    // False with the reason in error when a shader does not build.
    bool start(GpuResources& gpu, std::string& error);
    // targets: live render textures, sampled straight from their framebuffers.
    // motion: where moving bodies are drawn between their physics steps.
    void draw(Scene& scene, const RenderView& view, const LightingDef& lighting, const StaticBatches& batches,
              const FrameTargets& targets, const MotionSmoothing& motion);
    // The sun's shadow map for the views drawn next (null: none); texture is always a depth texture.
    void setShadow(const ShadowFit* fit, unsigned texture) {
        m_shadow = fit;
        if (texture) m_shadowTextureName = texture;
    }

private:
    struct Opaque {
        float distance;
        const Material* material;
        const MeshPtr* mesh;
        glm::mat4 model;
        Bounds bounds;
    };
    struct Transparent {
        float distance;
        const MeshRenderer* renderer;
        Bounds bounds;
    };
    // A point light as the lit shader takes it.
    struct ShaderLight {
        glm::vec4 posRange;
        glm::vec4 colour;
    };

    void setLighting(const glm::mat4& viewProj, const glm::vec3& camPos);
    void gatherPointLights(Scene& scene, const Frustum& frustum, const glm::vec3& camPos);
    void useLightsFor(const Bounds& b);
    void setMaterial(const Material& m);
    void drawMesh(const MeshPtr& mesh, const glm::mat4& model);
    void drawStream(const Material& m);
    void pushQuad(const glm::vec3 corners[4], const glm::vec4& c);
    bool visible(const RenderView& cam, const Frustum& frustum, const Bounds& b, int layer, const glm::vec3& camPos);
    void drawShadows(Scene& scene, const RenderView& cam);
    void drawParticles(Scene& scene, const RenderView& cam, const glm::vec3& camPos);

    RenderStats& m_stats;
    SkyPass m_sky;
    GpuResources* m_gpu = nullptr;
    GlProgram m_plain, m_shadowed;
    GlProgram* m_program = &m_plain;  // the one this view draws with
    TexturePtr m_particleTexture, m_shadowTexture;
    MaterialPtr m_shadowMaterial;
    // Set for the length of draw().
    const LightingDef* m_lighting = nullptr;
    const FrameTargets* m_targets = nullptr;
    const ShadowFit* m_shadow = nullptr;
    unsigned m_shadowTextureName = 0;
    std::vector<Opaque> m_opaque;
    std::vector<ShaderLight> m_viewLights;
    std::uint32_t m_boundLights = ~0u;  // which of m_viewLights the shader holds; ~0: not yet set
    std::vector<GpuVertex> m_streamVertices;
    std::vector<std::uint32_t> m_streamIndices;
};

}  // namespace engine::render
