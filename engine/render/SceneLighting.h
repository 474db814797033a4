// The scene's light and air: a sun (direction from its object's forward, colour, intensity), ambient
// light, linear distance fog and the sky gradient with a sun disc. One per scene (the first found);
// a scene without one gets these defaults. A Component read by the renderer.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

struct LightingDef {
    glm::vec3 sunDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels (used when no object)
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    float sunIntensity = 1.0f;
    glm::vec3 ambient{0.38f, 0.42f, 0.5f};
    bool fog = true;
    glm::vec3 fogColor{0.72f, 0.8f, 0.9f};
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
    LightingDef resolved() const;
};

}  // namespace engine::render
