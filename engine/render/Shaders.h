// The GLSL sources of the renderer: lit/unlit surfaces with fog and reflections (lit per pixel, or
// per vertex on the cheap path), the sky, and screen-space 2D. Bodies only (no version line), in the GLSL ES 3.00-compatible subset.
// Used by Renderer when it starts.
#pragma once

#include <string>

namespace engine::render::shaders {

// Put together from shared pieces at start-up; read them only once main has begun.
extern const std::string kSurfaceVertex;
extern const std::string kSurfaceFragment;
// The per-vertex path: the same uniforms as the surface pair, lit at the vertices.
extern const std::string kVertexLitVertex;
extern const std::string kVertexLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const k2DVertex;
extern const char* const k2DFragment;

}  // namespace engine::render::shaders
