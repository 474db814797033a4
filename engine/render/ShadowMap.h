// The sun's depth map over a square around a focus point: opaque casters drawn from the sun into a
// depth texture that the lit shader compares against (soft-edged by filtered comparisons).
// fit() is pure math; render() needs the Renderer's GL context current. Owned by the Renderer.
#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/SceneLighting.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace engine::render {

class GpuResources;
class MotionSmoothing;
class StaticBatches;
struct RenderStats;

// Where the map lies for one frame.
struct ShadowFit {
    glm::mat4 viewProj{1.0f};  // world to the map's clip space
    glm::mat4 lookup{1.0f};    // world to texture coordinates (xy) and compared depth (z), all 0..1
    glm::vec3 center{0.0f};    // the snapped focus
    glm::vec3 right{1, 0, 0};  // the map's axes in the world
    glm::vec3 up{0, 0, 1};
    float radius = 1.0f;     // m, half a side
    float texelSize = 0.0f;  // m
};

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // The square centred near focus, facing along the sun, with its centre moved onto whole texels of
    // the map: as the focus glides, every world point keeps its place inside a texel, so the
    // shadow's edge does not crawl from frame to frame.
    static ShadowFit fit(const glm::vec3& focus, const glm::vec3& sunDirection, const ShadowDef& def);
    // Whether a world point lies where the map's shadows are drawn at full strength.
    static bool covers(const ShadowFit& fit, const glm::vec3& world, float share = 0.8f);

    bool start(std::string& error);
    // Draws every opaque caster inside the fitted box, visible on a layer of mask, in the form
    // drawn at its distance from eye (at least def.casterFormDistance).
    void render(Scene& scene, const ShadowFit& fit, const ShadowDef& def, std::uint32_t mask, const glm::vec3& eye, GpuResources& gpu,
                const StaticBatches& batches, const MotionSmoothing& motion, RenderStats& stats);
    // The depth texture (a 1x1 stand-in until the first render: a shadow sampler always has one).
    unsigned texture() const { return m_texture; }
    void release();

private:
    void ensure(int size);

    GlProgram m_depth;
    unsigned m_fbo = 0, m_texture = 0;
    int m_size = 0;
};

}  // namespace engine::render
