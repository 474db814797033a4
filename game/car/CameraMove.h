// The chase camera on "Main Camera": behind and above the player's car, swung around it by the
// player's view input (springing back when released), pulled in at walls by a sphere cast, and a
// fade-in over the screen. Positions are worked out every physics step; each frame shows the
// pose between the last two steps, so 60 fps over 50 Hz physics does not judder.
#pragma once

#include "game/core/Layers.h"

#include "engine/base/Quat.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

class CameraMove : public engine::Component {
public:
    static constexpr const char* kObjectName = "Main Camera";
    static constexpr const char* kTargetName = "Player";

    float DistanceDefault = 9.0f;
    float AngleDefault = 19.0f;  // degrees above the car's horizon
    float UpDefault = 3.0f;
    float RightDefault = 0.0f;
    float minAngle = -22.0f;
    bool DynamicCam = true;
    float heightDamping = 0.1f;     // per step
    float rotationDamping = 0.13f;  // per step
    // 0..1: share of the car's slip angle the camera's yaw holds back towards the car's path. The
    // camera then trails the body's rotation while it slides, so a drift shows its angle on
    // screen instead of the car pointing straight ahead and the world sliding past; in grip
    // driving the slip is a degree or two and the view is as before.
    float slideYawShare = 0.4f;
    engine::Transform* target = nullptr;  // the car's; dropped when the car is destroyed
    float distance = 9.0f;
    float dezoom = 2.5f;  // units per second back out after an obstacle
    float radiusCam = 0.6f;
    engine::Transform* thisTransform = nullptr;
    float currentDistance = 9.0f;
    glm::vec3 normalCam{0.0f};
    // What the camera backs off from.
    std::uint32_t layerMask = Layers::mask({Layers::kObstacle, Layers::kMediumScenery, Layers::kLargeScenery});
    engine::quat::Quat currentRotation = engine::quat::identity();
    glm::vec3 direction{0.0f};
    glm::vec3 backwardUp{0.0f, 0.0f, -1.0f};
    glm::vec3 rotateView{0.0f};
    bool isRetourAngleNormal = true;
    bool isRotation = true;
    glm::vec3 velocity{0.0f};
    engine::Transform* myAircraft = nullptr;
    glm::vec3 targetPosition{0.0f};
    float distanceFromheli = 9.0f;
    int ModeAngle = 0;
    engine::render::TexturePtr fadeTexture;
    float currentHeight = 0.0f;
    float currentRotationAngle = 0.0f;
    bool isFollowPitch = false;
    glm::vec3 newDirection{0.0f};
    bool isDecroching = false;
    glm::vec3 decrochePos{0.0f}, decrocheView{0.0f}, decrocheDir{0.0f};
    float distDecroching = 0.0f;
    float timeFade = 0.0f;

    void setRotate(float x, float y, float z);
    void setResetView(bool b) { isRetourAngleNormal = b; }
    void SetAngle(float angleY);
    void ChangeAngleCam(int mode);
    void SetFade() { timeFade = 1.5707964f; }
    void DecrocheAndGo(const glm::vec3& pos, const glm::vec3& view, const glm::vec3& dir);
    void StopDecroche(bool fade);

    // The pose of the last physics step (what onLateUpdate interpolates towards).
    const glm::vec3& stepPosition() const { return m_currPos; }

    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onLateUpdate() override;
    void onGui() override;

private:
    void dropDeadTarget();
    engine::Handle<engine::Object> m_targetObject;
    void cameraClassic(float dt);
    void cameraClassicRotate();
    void place(const glm::vec3& pos, const glm::vec3& lookAt);
    float carYaw() const;
    float followYaw() const;

    glm::vec3 m_prevPos{0.0f}, m_currPos{0.0f};
    engine::quat::Quat m_prevRot = engine::quat::identity(), m_currRot = engine::quat::identity();
    bool m_hasPose = false;
};
