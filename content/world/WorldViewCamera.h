// The free-view camera of "FreeFlight" ("Main Camera", tag "MainCamera"). It steps aside (its
// Camera disabled) while any other screen camera is enabled in the scene, such as the player car's
// chase camera, and takes over again when that one goes. Its first pose comes from the environment
// variable VANTORRA_VIEW: "spot:N" (behind spot N's free-ride place), "start" (the car's first start,
// the default) or "x,y,z,yawDeg,pitchDeg".
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace content::world {

struct ViewPose {
    glm::vec3 position{0.0f};
    float yawDeg = 0.0f;
    float pitchDeg = 10.0f;
};

class WorldViewCamera : public engine::Component {
public:
    void onStart() override;
    void onLateUpdate() override;

    // The pose a VANTORRA_VIEW value asks for; the start view for an empty or bad value.
    static ViewPose parseView(std::string_view text);
};

}  // namespace content::world
