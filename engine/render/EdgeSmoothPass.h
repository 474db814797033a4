// Smooths the edges of the finished 3D picture in one pass over its pixels: where brightness
// jumps, the pixel is blended along the edge's direction. It costs one light full-screen draw,
// where a multisampled picture costs the software rasteriser on every triangle it draws.
// Owned by the Renderer; needs its GL context current.
#pragma once

#include "engine/render/GlProgram.h"

#include <string>

namespace engine::render {

class EdgeSmoothPass {
public:
    EdgeSmoothPass() = default;
    ~EdgeSmoothPass();
    EdgeSmoothPass(const EdgeSmoothPass&) = delete;
    EdgeSmoothPass& operator=(const EdgeSmoothPass&) = delete;

    // False with the reason in error when the shader does not build.
    bool start(std::string& error);
    // Draws the colour texture, smoothed, over the bound framebuffer's w x h viewport.
    void draw(unsigned texture, int w, int h);

private:
    GlProgram m_program;
    unsigned m_emptyVao = 0;
};

}  // namespace engine::render
