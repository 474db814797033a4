// An offscreen framebuffer: colour (a texture when it is sampled later, else a renderbuffer) and
// depth-stencil, remade when its size changes. Plain GL names, freed by release(), never by a
// destructor: the renderer frees them while its context is current.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <unordered_map>

namespace engine::render {

struct FrameTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool colorIsTexture = false;
    int samples = 1;  // above 1: multisampled renderbuffers, resolved by a blit into a plain target

    void ensure(int w, int h, bool colorTexture, int sampleCount = 1);
    void release();
};

// By render-texture id; id 0 is the cube-map capture's.
using FrameTargets = std::unordered_map<std::uint64_t, FrameTarget>;

// Reads the bound read framebuffer into a texture, turning GL's bottom-up rows top-first.
TexturePtr readPixels(int w, int h, bool opaque = true);

}  // namespace engine::render
