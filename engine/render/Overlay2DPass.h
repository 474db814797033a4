// Screen-space 2D: draw lists of textured, clipped triangles over the 3D picture (GUI, flares,
// paint previews), in the order submitted. Owned by the Renderer; needs its GL context current.
#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/render/GlProgram.h"

#include <string>

namespace engine::render {

class GpuResources;
struct RenderStats;

class Overlay2DPass {
public:
    explicit Overlay2DPass(RenderStats& stats) : m_stats(stats) {}
    ~Overlay2DPass();
    Overlay2DPass(const Overlay2DPass&) = delete;
    Overlay2DPass& operator=(const Overlay2DPass&) = delete;

    // False with the reason in error when the shader does not build.
    bool start(GpuResources& gpu, std::string& error);
    // Into the bound framebuffer of w x h pixels.
    void draw(const DrawList2D& list, int w, int h);

private:
    RenderStats& m_stats;
    GpuResources* m_gpu = nullptr;
    GlProgram m_flat;
    unsigned m_vao = 0, m_vbo = 0, m_ibo = 0;
};

}  // namespace engine::render
