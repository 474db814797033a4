// A coloured light at its object's position that brightens lit surfaces within its range, fading
// smoothly to nothing at the edge. A Component; each view lights with the kMaxPerView nearest to
// its camera that can touch what it sees, so far lights cost nothing.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine::render {

class PointLight : public Component {
public:
    static constexpr int kMaxPerView = 8;  // the lit shader's fixed array size

    glm::vec3 color{1.0f};
    float intensity = 1.0f;  // 0: off; 1 adds the colour at full strength on a surface facing it
    float range = 10.0f;     // m; nothing is lit beyond it

    // What a surface at `distance` metres receives, before its facing: 1 at the light, 0 at range,
    // with no kink at the edge (a light coming into range does not pop).
    static float falloff(float distance, float range);
    // The lights that count for an eye: on, with a range, nearest first, at most `max`.
    static std::vector<const PointLight*> nearest(const std::vector<PointLight*>& lights, const glm::vec3& eye,
                                                  int max = kMaxPerView);
};

}  // namespace engine::render
