// "CarDriveTest": a flat test ground with a marked corner, a wall on the obstacle layer, the
// player police car with its whole driving chain (manager, input, controller, car layer, chase
// camera, drift HUD, controls layer), waiting for the first throttle like a placed car.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Engine;
}

namespace content {

struct CarTestGround {
    static constexpr const char* kScene = "CarDriveTest";
    // The same with the race panel of a drift-track mission up (sample figures).
    static constexpr const char* kRaceScene = "CarDriveTestRace";
    static constexpr const char* kLineupScene = "CarLineup";
    static constexpr const char* kCloseUpScene = "CarCloseUp";
    // The test ground with a traffic car standing across the road ahead (kTrafficCarAt), in its
    // near form: drive into it hard to crash it, gently to shove it.
    static constexpr const char* kTrafficCrashScene = "TrafficCrashTest";
    static constexpr glm::vec3 kTrafficCarAt{0.0f, 0.0f, 45.0f};
    // The car starts at the origin heading +z; the wall stands across the road ahead.
    static constexpr glm::vec3 kWallCentre{0.0f, 1.5f, 400.0f};
};

void registerCarTestGround(engine::Engine& engine);
// The cars, the HUD and the test ground.
void registerCarContent(engine::Engine& engine);

}  // namespace content
