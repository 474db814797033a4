/*
 * Works out a camera pose in each physics step and blends the last two poses for display.
 * onFixedUpdate() saves the old pose, then picks the source of the new one: a detached shot while
 * isDecroching is set, otherwise the chase view in mode 0. The chase view runs in two halves:
 * cameraClassic() places the camera with the yaw and height left by the step before, and
 * cameraClassicRotate() then moves those two towards the car. Poses go through place(), and
 * onLateUpdate() writes the blend to the transform.
 */
#include "game/car/CameraMove.h"

#include "game/core/Config.h"
#include "game/core/PlayerOptions.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"
#include "engine/ui/Gui.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace mathf = engine::mathf;
namespace quat = engine::quat;

namespace {
constexpr float kDegToRad = 0.017453292f;
// A jump this far between two steps is a teleport (the car put back): cut, do not sweep.
constexpr float kCutDistance = 25.0f;
}  // namespace

void CameraMove::onCreate() {
    thisTransform = &transform();
    if (auto* cam = object().getComponent<engine::render::Camera>()) cam->nearClip = 0.65f;
}

float CameraMove::carYaw() const { return target ? target->eulerAngles().y : 0.0f; }

// The yaw the camera closes in on: the car's, turned part-way towards where it is going. Positive
// slip is a path to the car's right, and positive yaw turns right.
float CameraMove::followYaw() const {
    engine::Object* car = m_targetObject.get();
    auto* vehicle = car ? car->getComponent<engine::vehicle::WheeledVehicle>() : nullptr;
    const float slipDeg = vehicle ? vehicle->bodySlipRad() * 57.29578f : 0.0f;
    // With a slip of 0.5 rad (28.6 degrees) and a share of 0.4, the camera aims 11.5 degrees past
    // the car's yaw, towards its path.
    return carYaw() + mathf::clamp01(slideYawShare) * slipDeg;
}

void CameraMove::onStart() {
    distance = currentDistance = DistanceDefault;
    if (engine::Object* player = scene().find(kTargetName)) {
        target = myAircraft = &player->transform();
        m_targetObject = player->handle();
    }
    // The sine is set against a depth of 1 and then normalised: 19 degrees gives about (0, 0.31,
    // -0.95), so a distance of 9 puts the camera 2.8 up and 8.6 back from the point it looks at.
    backwardUp = glm::normalize(glm::vec3(0.0f, std::sin(AngleDefault * 3.14159265f / 180.0f), -1.0f));
    // Starts swung 110 degrees round the car; as isRotation begins true, the chase view eases this
    // back to zero as an opening move.
    rotateView = {0.0f, -110.0f, 0.0f};
    if (!target) return;
    targetPosition = target->position() + glm::vec3(0.0f, UpDefault, 0.0f);
    normalCam = targetPosition + quat::euler(rotateView.x, carYaw() + rotateView.y, rotateView.z) * backwardUp * distance;
    currentHeight = normalCam.y;
    currentRotationAngle = carYaw();
    place(normalCam, targetPosition);
    // Both poses start equal, so the first frames do not blend in from the origin.
    m_prevPos = m_currPos;
    m_prevRot = m_currRot;
    transform().setPositionAndRotation(m_currPos, m_currRot);
}

void CameraMove::place(const glm::vec3& pos, const glm::vec3& lookAt) {
    m_currPos = pos;
    const glm::vec3 d = lookAt - pos;
    // Normalising a near-zero vector would give an unusable rotation, so the last one is kept.
    if (glm::dot(d, d) > 1e-8f) m_currRot = quat::lookRotation(glm::normalize(d));
    m_hasPose = true;
}

void CameraMove::dropDeadTarget() {
    // The car can be destroyed while the camera lives on (a scene change, a test): forget it.
    if (target && !m_targetObject) target = myAircraft = nullptr;
}

void CameraMove::onFixedUpdate() {
    dropDeadTarget();
    if (Config.Step == ConfigState::stepFinFailed) {
        m_prevPos = m_currPos;  // held still, not wobbling between the last two steps
        m_prevRot = m_currRot;
        return;
    }
    const float dt = engine().time().deltaTime();
    m_prevPos = m_currPos;
    m_prevRot = m_currRot;
    if (isDecroching) {
        distDecroching += dt;
        // distDecroching counts time, not distance: the shot drifts at half of decrocheDir per
        // second and stands still after 25 seconds.
        if (distDecroching < 25.0f) decrochePos += decrocheDir * dt * 0.5f;
        place(decrochePos, decrocheView);
    } else if (ModeAngle == 0 && target) {
        // The player's chase view (options screen), taken live.
        distance = PlayerOptions::camDistance;
        UpDefault = PlayerOptions::camHeight;
        if (auto* cam = object().getComponent<engine::render::Camera>()) cam->fieldOfView = PlayerOptions::camFov;
        // The order matters: the second call uses the targetPosition that the first one has just
        // set.
        cameraClassic(dt);
        cameraClassicRotate();
    } else if (ModeAngle == 1) {
        // Interior: only the view return of the classic view.
        if (isRetourAngleNormal && isRotation) rotateView = mathf::smoothDamp(rotateView, glm::vec3(0.0f), velocity, 0.6f, 80.0f, dt);
    }
    // At 50 steps a second this takes 1250 units per second, far beyond driving. Making both poses
    // equal keeps the blend from sweeping across the gap.
    if (glm::distance(m_prevPos, m_currPos) > kCutDistance) {
        m_prevPos = m_currPos;
        m_prevRot = m_currRot;
    }
    if (timeFade > 0.0f) timeFade = std::max(0.0f, timeFade - 1.4f * dt);
}

void CameraMove::cameraClassic(float dt) {
    if (isRetourAngleNormal && isRotation) {
        // Within a tenth of a degree on all axes the view snaps to zero and the easing stops until
        // setRotate() starts it again.
        if (std::fabs(rotateView.x) < 0.1f && std::fabs(rotateView.y) < 0.1f && std::fabs(rotateView.z) < 0.1f) {
            rotateView = glm::vec3(0.0f);
            isRotation = false;
        } else {
            rotateView = mathf::smoothDamp(rotateView, glm::vec3(0.0f), velocity, 0.6f, 80.0f, dt);
        }
    }
    if (isFollowPitch) {
        backwardUp = glm::normalize(glm::vec3(0.0f, std::sin((target->eulerAngles().x + AngleDefault) * kDegToRad), -1.0f));
    }
    currentRotation = quat::euler(rotateView.x, currentRotationAngle + rotateView.y, rotateView.z);
    direction = currentRotation * backwardUp;
    targetPosition = target->position() + glm::vec3(0.0f, UpDefault, 0.0f) + target->right() * RightDefault;
    normalCam = targetPosition + direction * distance;
    // Replaces the computed height with the damped one, so the camera lags when the car climbs or
    // drops.
    normalCam.y = currentHeight;
    distanceFromheli = distance;
    newDirection = mathf::normalizedOrZero(normalCam - targetPosition);

    std::optional<engine::physics::RaycastHit> hit;
    if (auto* world = scene().system<engine::physics::PhysicsWorld>(); world && newDirection != glm::vec3(0.0f)) {
        engine::physics::CastQuery q;
        q.origin = targetPosition;
        q.direction = newDirection;
        q.maxDistance = distanceFromheli;
        q.layerMask = layerMask;
        hit = world->sphereCast(q, radiusCam);
    }
    if (hit) {
        // Pulls in at once but backs out slowly: with dezoom 2.5 and a step of 0.02 s, going from
        // 4 to an obstacle at 6 takes 40 steps of 0.05.
        if (hit->distance > currentDistance + dezoom * dt) {
            currentDistance += dezoom * dt;
        } else {
            currentDistance = hit->distance;
        }
    } else if (currentDistance >= distanceFromheli) {
        place(normalCam, targetPosition);
        return;
    } else {
        currentDistance = std::min(currentDistance + dezoom * dt, distanceFromheli);
    }
    place(targetPosition + newDirection * currentDistance, targetPosition);
}

void CameraMove::cameraClassicRotate() {
    currentRotation = quat::euler(rotateView.x, currentRotationAngle + rotateView.y, rotateView.z);
    direction = currentRotation * backwardUp;
    // Computed again because cameraClassic() overwrote its height; the fresh value is what
    // currentHeight closes in on.
    normalCam = targetPosition + direction * distance;
    if (DynamicCam) {
        // The damping shares apply per step and are not scaled by time: a yaw 10 degrees off
        // closes by 1.3 in one step. Another physics rate would change the feel.
        currentRotationAngle = mathf::lerpAngle(currentRotationAngle, followYaw(), rotationDamping);
        currentHeight = mathf::lerp(currentHeight, normalCam.y, heightDamping);
    } else {
        currentRotationAngle = carYaw();
        currentHeight = normalCam.y;
    }
}

void CameraMove::onLateUpdate() {
    dropDeadTarget();
    // Without a car at the start no pose exists, and the transform is left where the scene put it.
    if (!m_hasPose) return;
    const float a = mathf::clamp01(engine().time().interpolationAlpha());
    transform().setPositionAndRotation(mathf::lerp(m_prevPos, m_currPos, a), quat::slerp(m_prevRot, m_currRot, a));
}

void CameraMove::setRotate(float x, float y, float z) {
    rotateView += glm::vec3(x, y, z);
    if (ModeAngle == 0 && rotateView.x < minAngle) rotateView.x = minAngle;
    isRotation = true;
}

void CameraMove::SetAngle(float angleY) {
    AngleDefault = angleY;
    backwardUp = glm::normalize(glm::vec3(0.0f, std::sin(angleY * 3.14159265f / 180.0f), -1.0f));
}

void CameraMove::ChangeAngleCam(int mode) {
    ModeAngle = mode;
    auto* cam = object().getComponent<engine::render::Camera>();
    // The mode is already stored here; a number outside 0 to 2 just leaves the lens alone.
    if (!cam || mode < 0 || mode > 2) return;
    cam->nearClip = mode == 1 ? 0.1f : 0.65f;
    // In mode 0 with a car, the next step replaces this with the player's own field of view.
    cam->fieldOfView = 60.0f;
}

void CameraMove::DecrocheAndGo(const glm::vec3& pos, const glm::vec3& view, const glm::vec3& dir) {
    distDecroching = 0.0f;
    decrochePos = pos;
    decrocheView = view;
    decrocheDir = dir;
    isDecroching = true;
    SetFade();
    Config.refreshObjectQualityTime = 999.0f;
    Config.Step = ConfigState::stepIntroCam;
}

void CameraMove::StopDecroche(bool fade) {
    isDecroching = false;
    if (fade) SetFade();
    Config.refreshObjectQualityTime = 999.0f;
    Config.Step = ConfigState::stepInGameButNotReady;
}

void CameraMove::onGui() {
    if (timeFade <= 0.0f || !fadeTexture) return;
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    const auto& s = engine().screen();
    // timeFade falls from a quarter turn to 0 at 1.4 per second, so the sine takes the opacity
    // from 1 to 0 in about 1.1 seconds.
    gui->color = glm::vec4(1.0f, 1.0f, 1.0f, std::sin(timeFade));
    gui->drawTexture({0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)}, fadeTexture);
    gui->color = glm::vec4(1.0f);
}
