// Puts a car back on its wheels once it has lain on its roof or side for MaxFlippedTime seconds
// of driving: 2 units straight up, heading kept, pitch and roll cleared. Decide() is the pure rule;
// the component applies the pose to its transform (a physics body takes the same pose).
#pragma once

#include "engine/base/Quat.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <optional>

namespace engine {
class Transform;
}

class FlipHelper : public engine::Component {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        engine::quat::Quat rotation = engine::quat::identity();
    };
    static constexpr float kLift = 2.0f;  // world units straight up
    // An up axis this close to level counts as flipped: a car on its side has up.y of 0 only up
    // to rounding, and would otherwise never be righted.
    static constexpr float kUpMin = 1e-3f;

    float MaxFlippedTime = 1.5f;  // s
    float m_LastTimeUp = 0.0f;    // game time the car last pointed up (or driving resumed)

    static bool IsUpright(const engine::quat::Quat& rotation);
    // The car's heading over the ground, degrees; a nose pointing straight up or down takes it
    // from the roof. Unlike the Euler yaw it stays the heading when the car is upside down.
    static float Heading(const engine::quat::Quat& rotation);
    static Pose RightingPose(const glm::vec3& position, const engine::quat::Quat& rotation);

    // One frame at game time `now`: the pose to put the car in, or none. Counts flipped time only
    // while driving (Config.Step 1), so a pause or a result screen never adds to it.
    std::optional<Pose> Decide(const glm::vec3& position, const engine::quat::Quat& rotation, float now);
    // Decide() on the transform, applied to it. True when it righted the car.
    bool UpdateMe(engine::Transform& t, float now);

    void onStart() override;
    void onUpdate() override;

private:
    bool m_wasDriving = false;
};
