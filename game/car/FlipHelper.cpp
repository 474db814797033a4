/*
 * Runs a timer against the pose it is given: driving frames with the car upright restart it, and
 * once it exceeds MaxFlippedTime a levelled pose comes back and is written to the transform.
 * Deciding changes only the timer and the was-driving flag. The times passed in must share one
 * clock, because they are compared with the stored one.
 */
#include "game/car/FlipHelper.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Transform.h"

#include <cmath>

bool FlipHelper::IsUpright(const engine::quat::Quat& rotation) {
    return (rotation * glm::vec3(0.0f, 1.0f, 0.0f)).y > kUpMin;
}

float FlipHelper::Heading(const engine::quat::Quat& rotation) {
    glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    if (f.x * f.x + f.z * f.z < 1e-6f) {
        // Nose down: the roof faces the way the car was going; nose up: the floor does.
        const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        f = f.y < 0.0f ? up : -up;
    }
    // With x as the first argument, +z is 0 degrees and +x is 90; repeat() turns -90 into 270.
    return engine::mathf::repeat(std::atan2(f.x, f.z) * engine::mathf::kRad2Deg, 360.0f);
}

FlipHelper::Pose FlipHelper::RightingPose(const glm::vec3& position, const engine::quat::Quat& rotation) {
    return {position + glm::vec3(0.0f, kLift, 0.0f), engine::quat::euler(0.0f, Heading(rotation), 0.0f)};
}

std::optional<FlipHelper::Pose> FlipHelper::Decide(const glm::vec3& position, const engine::quat::Quat& rotation,
                                                   float now) {
    const bool driving = Config.Step == ConfigState::stepInGame;
    if (!driving) {
        m_wasDriving = false;
        return std::nullopt;
    }
    // The first driving frame restarts the timer, so a car left flipped through a long pause still
    // gets the full wait.
    if (!m_wasDriving) {
        m_wasDriving = true;
        m_LastTimeUp = now;
    }
    if (IsUpright(rotation)) {
        m_LastTimeUp = now;
        return std::nullopt;
    }
    // The timer keeps running here, so a caller that ignores the pose is offered one again next
    // frame.
    if (now - m_LastTimeUp <= MaxFlippedTime) return std::nullopt;
    return RightingPose(position, rotation);
}

bool FlipHelper::UpdateMe(engine::Transform& t, float now) {
    const std::optional<Pose> pose = Decide(t.position(), t.rotation(), now);
    if (!pose) return false;
    t.setPositionAndRotation(pose->position, pose->rotation);
    return true;
}

void FlipHelper::onStart() { m_LastTimeUp = static_cast<float>(engine().time().time()); }

void FlipHelper::onUpdate() { UpdateMe(transform(), static_cast<float>(engine().time().time())); }
