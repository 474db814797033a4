// One view of the scene into the bound framebuffer: opaque meshes and static batches front to back
// (frustum and distance culled), the sky, blob shadows, transparent meshes back to front, then
// particles. Lit with the sun, fog and the nearest point lights. Owned by the Renderer; needs its
// GL context current.
#pragma once

#include "engine/render/FrameTarget.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderView.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SkyPass.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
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
    // The surface program built for one set of features (see kSurfaceFragment), and what it
    // already holds of the view being drawn.
    struct Variant {
        GlProgram program;
        unsigned view = 0;                   // m_view when its view uniforms were last set
        std::uint32_t boundLights = ~0u;     // which of m_viewLights it holds; ~0: not yet set
        const Material* material = nullptr;  // whose uniforms it holds
    };
    enum Feature : unsigned {
        kLit = 1,
        kTexture = 2,
        kVertexColor = 4,
        kReflection = 8,
        kSpecular = 16,
        kFog = 32,
        kSunShadows = 64,
        kSoftShadows = 128,
        kPerVertex = 256,     // the cheap path's pair of sources, lit at the vertices
        kMasked = 512,        // vertex alpha picks texture, plain or glowing colour
        kCard = 1024,         // turned to face the camera
        kFade = 2048,         // shown on one side of a distance from the camera
        kPointLights = 4096,  // a lamp of the view reaches the draw
        kFeatureCount = 13
    };

    // The features a material's pixels need; bounds says whether the sun's map reaches the draw.
    unsigned featuresOf(const Material& m, const Bounds* bounds) const;
    Variant* variant(unsigned features);
    // Binds the program of these features, filled with this view's and this material's uniforms.
    void useProgram(unsigned features, const Material& m);
    void setViewUniforms(GlProgram& p);
    void gatherPointLights(Scene& scene, const Frustum& frustum, const glm::vec3& camPos);
    // Which of the view's lights reach these bounds (bit i: m_viewLights[i]).
    std::uint32_t lightsReaching(const Bounds& b) const;
    void useLights(std::uint32_t mask);
    void setMaterialState(const Material& m);
    void setMaterialUniforms(const Material& m);
    // Material state and program for one draw (bounds: null for screen-wide streams).
    void prepare(const Material& m, const Bounds* bounds);
    void drawMesh(const MeshPtr& mesh, const glm::mat4& model);
    void drawStream(const Material& m);
    void pushQuad(const glm::vec3 corners[4], const glm::vec4& c);
    bool visible(const RenderView& cam, const Frustum& frustum, const Bounds& b, int layer, const glm::vec3& camPos);
    void drawShadows(Scene& scene, const RenderView& cam);

    RenderStats& m_stats;
    SkyPass m_sky;
    GpuResources* m_gpu = nullptr;
    std::array<std::unique_ptr<Variant>, 1u << kFeatureCount> m_variants;  // built when first drawn
    std::bitset<1u << kFeatureCount> m_failed;                             // variants whose build failed, tried once
    std::string m_buildError;
    Variant* m_current = nullptr;         // the bound program; null after another pass used its own
    const Material* m_stateOf = nullptr;  // whose blend, cull and textures are bound
    unsigned m_view = 0;                  // counts views, so a program knows its uniforms are stale
    glm::mat4 m_viewProj{1.0f};
    glm::vec3 m_camPos{0.0f};
    ParticlePass m_particles;
    TexturePtr m_shadowTexture;
    MaterialPtr m_shadowMaterial;
    // Set for the length of draw().
    const LightingDef* m_lighting = nullptr;
    const FrameTargets* m_targets = nullptr;
    const ShadowFit* m_shadow = nullptr;
    bool m_perVertex = false;  // this view lights per vertex
    unsigned m_shadowTextureName = 0;
    std::vector<Opaque> m_opaque;
    std::vector<ShaderLight> m_viewLights;
    std::vector<GpuVertex> m_streamVertices;
    std::vector<std::uint32_t> m_streamIndices;
};

}  // namespace engine::render
