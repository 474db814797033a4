// The sky: a gradient from horizon to top, the ground colour below, a sun disc. One full-screen
// triangle at the far plane after the opaque pass, so it shades only the pixels nothing covered.
// Owned by the Renderer; needs its GL context current.
#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/SceneLighting.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace engine::render {

struct RenderStats;

class SkyPass {
public:
    explicit SkyPass(RenderStats& stats) : m_stats(stats) {}
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // False with the reason in error when the shader does not build.
    bool start(std::string& error);
    void draw(const glm::mat4& viewProj, const glm::vec3& camPos, const LightingDef& lighting);

private:
    RenderStats& m_stats;
    GlProgram m_sky;
    unsigned m_emptyVao = 0;
};

}  // namespace engine::render
