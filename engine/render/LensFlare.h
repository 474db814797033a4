// Screen sprites strung along the line from a bright light through the screen centre (the sun's
// glare): drawn additively when the light is in front of the camera, fading towards the edges.
// Follows the scene's sun when followSun is set, else its own object. A Component.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine::render {

struct FlareElement {
    float position = 0.0f;  // 0 at the light, 1 at the screen centre, 2 mirrored beyond it
    float size = 0.1f;      // fraction of the screen height
    glm::vec4 color{1.0f, 0.9f, 0.7f, 0.5f};
};

class LensFlare : public Component {
public:
    bool followSun = true;
    float brightness = 1.0f;  // 0: off; 1: as authored; above 1 the sprites grow (police beacons use 6)
    glm::vec4 color{1.0f};    // tints every element
    bool occlusion = true;    // hidden while opaque things (by their bounds) stand in front of the light
    std::vector<FlareElement> elements = {
        {0.0f, 0.35f, {1.0f, 0.95f, 0.8f, 0.35f}},
        {0.6f, 0.06f, {0.6f, 0.8f, 1.0f, 0.25f}},
        {1.3f, 0.1f, {1.0f, 0.7f, 0.4f, 0.2f}},
        {1.8f, 0.05f, {0.7f, 1.0f, 0.7f, 0.25f}},
    };
};

}  // namespace engine::render
