// What the autopilot sees of its car and around it: position, heading and velocity of the car's
// body, whether its rear tyres slide, and three rays through the physics world (left, ahead, right
// of the path) for walls.
// Reads the scene, writes nothing. Used by the autopilot modules each frame.
#pragma once

#include "game/autopilot/DriftPilot.h"

namespace engine {
class Object;
}

class CarEyes {
public:
    // False when the car has no body yet.
    static bool look(engine::Object& car, float dt, PilotView& out);
    // True when the car can drive straight to `to`: nothing it could hit (walls, buildings,
    // barriers) stands in the way a car's width across, and the ground on the way has no water and
    // no step steeper than a car climbs. True when the scene has no physics.
    static bool clearWay(engine::Object& car, const glm::vec3& to);
};
