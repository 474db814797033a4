// The game's layer over the player car's vehicle controller: the only way driving input and speed
// limits reach it; turns its per-step rear-wheel slide report into the drift gauge, points and
// multiplier, banks drifts (coins in free ride, a notification in a mission), fails them on
// collisions; wrong way, water, drag states, painted body, reflection, smoke colour and wheel set.
#pragma once

#include "game/car/NotificationList.h"
#include "game/car/TerrainTexture.h"

#include "engine/scene/Component.h"
#include "engine/vehicle/VehicleListener.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Transform;
}
namespace engine::physics {
class RigidBody;
}
namespace engine::vehicle {
class WheeledVehicle;
}
class DriftManager;

class CarPhysics : public engine::Component, public engine::vehicle::VehicleListener {
public:
    static constexpr const char* kTextWater = "别掉进水里!";

    engine::physics::RigidBody* thisRigidbody = nullptr;
    engine::Transform* thisTransform = nullptr;
    // Scene data: the packaged splash effect copied where the car falls into water ("" none).
    std::string heliSplash;
    float Speed = 0.0f;    // m/s along the car's forward axis, negative reversing
    float Speed01 = 0.0f;  // |Speed| / 30, 0..1
    engine::vehicle::WheeledVehicle* vehicleController = nullptr;
    bool isInCity = true;
    std::unique_ptr<TerrainTexture> myTerrainTexture;
    float maxspeedDelayDrift = 0.055f;  // the gauge's starting rate and the bound of its rate
    float accspeedDelayDrift = 0.1f;    // change of the gauge's rate per second
    int sensDrift = -1;
    float CarDamage = 1.0f;
    int driftPointTotal = 0;
    bool isDrifting = false;
    bool isDriftScoring = false;
    float delayDrift = 0.0f;  // the gauge, 0 .. 1.2
    float speedDelayDrift = 0.0f;
    float driftPoint = 0.0f;
    int driftFactor = 0;
    float waitDriftFailed = 0.0f;
    bool isWrongWay = false;
    float timeWrongWay = 0.0f;
    glm::vec3 currentNode{0.0f};
    engine::Handle<DriftManager> driftManager;  // on "CanvasDrift"
    glm::vec3 currentVel{0.0f};
    glm::vec3 currentVelAngle{0.0f};
    NotificationList GetCarDamageFunc;
    NotificationList GetDriftPointFunc;
    // ManageMission.LostMission on "Missions"; the mission manager sets it when it starts.
    std::function<void()> lostMission;

    void InputMotor(float force);
    void InputSteer(float force);
    void InputBreak(float force);
    void AddInertie(bool yes);
    void ResetPhysics();
    float GetMaxspeed() const;
    void SetMaxspeed(float kmh);
    float GetRealMaxspeed() const;
    void SetRealMaxspeed(float kmh);
    void UpdateDriftStatus(bool isdrift);
    void NewCarDamage();
    void UpdateCarDamage(float p);
    void UpdateWrongWay(bool iswrongway, const glm::vec3& node);
    void StartRace();
    void StopRace();
    void DriftEnd(bool isOK);
    void FailedWater();
    void SetMainTexture();

    // VehicleListener: the controller's reports.
    void onDriftStatus(bool sliding) override { UpdateDriftStatus(sliding); }
    // A crash also shakes a pad that can rumble, harder the harder the hit.
    void onCrash(float impactSpeed) override;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void findDriftManager();
    double m_driftStart = 0.0;  // game time the drift in progress began
};
