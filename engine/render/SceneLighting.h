// The scene's light and air: a sun (direction from its object's forward, colour, intensity) with an
// optional depth-map shadow around a focus object, sky-and-ground ambient light, tone mapping,
// linear distance fog and the sky gradient with a sun disc. One per scene (the first found); a
// scene without one gets these defaults. A Component read by the renderer.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

// The sun's shadow map: a square of the world around the focus, seen from the sun.
struct ShadowDef {
    bool enabled = false;  // off: only blob shadows
    int mapSize = 1024;    // texels a side (16-4096); the cost is the casters, not the size
    float radius = 22.0f;  // m, half a side: the car, the kerbs and the fronts around it
    // m, reach along the light on each side of the focus: tall buildings up-sun still cast.
    float depthRange = 120.0f;
    // Texels between four filtered lookups; 0: one lookup, which still blends the four nearest
    // texels (an edge a texel wide) for a quarter of the cost on every shaded pixel.
    float softness = 1.0f;
    // m: casters are drawn in the form seen from at least this far, so a car close to the camera
    // casts with its far form's outline for a fraction of the triangles (0: the form on screen).
    float casterFormDistance = 0.0f;
};

struct LightingDef {
    glm::vec3 sunDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels (used when no object)
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    float sunIntensity = 1.0f;
    glm::vec3 ambient{0.38f, 0.42f, 0.5f};  // from the sky, on surfaces facing up
    // From the ground, on surfaces facing down; walls get the mean. Zero: the ambient at half
    // strength tinted by the ground colour.
    glm::vec3 groundAmbient{0.0f};
    // Lit surfaces are shaded in linear light and brought to the screen by a filmic curve, so a
    // sunlit face rolls off instead of clipping to white. Scale before the curve.
    float exposure = 1.0f;
    ShadowDef shadows;
    bool fog = true;
    glm::vec3 fogColor{0.72f, 0.8f, 0.9f};  // ignored while fogFromSky
    // The haze takes the sky's horizon colour, so far things melt into the sky behind them.
    bool fogFromSky = true;
    float fogStart = 60.0f;  // m
    float fogEnd = 600.0f;   // m
    glm::vec3 skyTop{0.22f, 0.42f, 0.78f};
    glm::vec3 skyHorizon{0.72f, 0.8f, 0.9f};
    glm::vec3 ground{0.32f, 0.33f, 0.35f};
    float sunDiscDeg = 1.5f;  // angular radius of the drawn sun
};

class SceneLighting : public Component {
public:
    LightingDef def;
    // Points the sun along its object's forward when true; otherwise def.sunDirection stands.
    bool sunFromTransform = false;
    // The shadow map is centred on this object (the player's car); with none, on the ground ahead
    // of the camera.
    Handle<Object> shadowFocus;
    LightingDef resolved() const;
    // A definition as the renderer uses it: unit sun direction, the fog and ground ambient filled in.
    static LightingDef finish(LightingDef def);
};

}  // namespace engine::render
