// The driver of one traffic car: turns its traffic brain's steering, brake and throttle into motion
// in one of two forms. Near the player the car is real (a dynamic body on the wheeled-vehicle
// controller); far away it is an imposter whose kinematic body this integrates along its heading,
// probing the ground every RefreshTime. Crashes when the player hits it hard enough.
// A component on every traffic car, beside the traffic brain that calls its handlers.
#pragma once

#include "game/core/Layers.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Object;
namespace audio {
class AudioSource;
}
namespace physics {
class RigidBody;
}
namespace render {
class ParticleEmitter;
}
namespace traffic {
class TrafficAI;
}
namespace vehicle {
class WheeledVehicle;
}
}  // namespace engine

class TSSimpleCar : public engine::Component {
public:
    // What one wheel is told; the wheeled-vehicle controller turns the axles' sums into its inputs.
    struct WheelInput {
        float steerAngle = 0.0f;   // degrees
        float motorTorque = 0.0f;  // N*m
        float brakeTorque = 0.0f;  // N*m
    };

    bool superSimplePhysics = false;
    engine::Handle<engine::Object> RealCar, ImposterCar;
    std::vector<WheelInput> FrontWheels, BackWheels;
    float MaxSpeed = 13.0f;
    float currentMaxSpeed = 13.0f;
    float mySpeed = 0.0f;
    bool upSideDown = false;
    bool carCanCrash = true;
    bool isBreaking = false;
    float EngineTorque = 600.0f;
    float maxAcceleration = 5.0f;
    float brakeTorque = 400.0f;
    float vitesseXZ_imposter = 0.0f;
    float goalVitesseXZ_imposter = 0.0f;
    float accXZ_imposter = 0.1f;      // x 50 when created: 5 m/s^2
    float turnSpeed_imposter = 3.0f;  // x 50 when created: 150 degrees/s at full steering
    bool crashed = false;
    engine::Handle<engine::render::ParticleEmitter> crashedSmokes;
    // The crash smoke's own sound; plays once per crash, louder the harder the hit.
    engine::Handle<engine::audio::AudioSource> crashedSound;
    float minSpdForCrash = 10.0f;
    // m/s of relative speed above minSpdForCrash where the bang is at its loudest; a touch just
    // over the threshold sounds at crashQuietVolume (0..1), so a nudge never rings like a wreck.
    float crashFullSpeed = 15.0f;
    float crashQuietVolume = 0.4f;
    // Puffs thrown at once when the car is crashed, before the plume builds up.
    int crashSmokeBurst = 8;
    engine::Handle<engine::Object> CoM;
    engine::Handle<engine::physics::RigidBody> body;
    float steering = 0.0f;
    float lastSpeed = 0.0f, myAccel = 0.0f;
    engine::Handle<engine::audio::AudioSource> audioSource;
    glm::vec3 currentSpeed_imposter{0.0f};
    // What its ground rays meet besides the ground, whose layer the scene adds.
    std::uint32_t layerMask = Layers::mask({Layers::kObstacle, Layers::kSmallScenery, Layers::kMediumScenery, Layers::kLargeScenery});
    glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};
    float groundDistance = 1.0f;
    float RefreshTime = 0.15f;
    float countRefreshTime = 0.0f;

    engine::Handle<engine::traffic::TrafficAI> ai;
    engine::Handle<engine::vehicle::WheeledVehicle> wheels;
    // Indicators, told by the traffic brain at turns and lane changes (the car's lamps listen).
    std::function<void(bool)> turnLeftLamp, turnRightLamp;
    // A car was crashed (a demolition count, statistics).
    static inline std::function<void(TSSimpleCar&)> onCarCrashed;

    void MakeItReal(bool yes);
    void OnAIUpdate(float steer, float brake, float throttle, bool isUpSideDown, float deltaTime);
    float UpdateCarSpeed() const { return mySpeed / 1.5f; }
    void OnTurnLeft(bool isTurning);
    void OnTurnRight(bool isTurning);
    void OnCloserRange();
    void OnFarRange();
    void UpdateCar(float deltaTime);
    void GoingCrash();
    // The imposter's target speed for a steering input (sharp steering slows it to a fifth).
    float imposterGoal(float steer) const;

    void onCreate() override;
    void onEnable() override;
    void onFixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    float laneMaxSpeed() const;
    void probeGround();
    void applyWheels();
    bool m_created = false;
};
