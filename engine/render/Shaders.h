// The GLSL sources of the renderer: lit/unlit surfaces with fog and reflections, the sky, and
// screen-space 2D. Bodies only (no version line), in the GLSL ES 3.00-compatible subset.
// Used by Renderer when it starts.
#pragma once

namespace engine::render::shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const k2DVertex;
extern const char* const k2DFragment;

}  // namespace engine::render::shaders
