// The free-view camera of "FreeFlight" ("ViewCamera", tag "MainCamera"): disabled while any other
// screen camera of equal or higher depth is enabled (the car's chase camera), back when it goes.
// First pose from VANTORRA_VIEW: "start" (default), "spot:N" or "x,y,z,yawDeg,pitchDeg".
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
