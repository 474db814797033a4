// Our ray-cast wheeled-vehicle controller on the car's RigidBody: suspension, tyres, drivetrain,
// brakes, steering, aids, the hard speed cap, and the drift and crash reports to the game.
// Inputs come from the game only (it reads no device); sound, smoke, skid and flame state is plain
// data for the audio and effects code. Owned by the car object, beside its RigidBody.

// Sideways slip of a wheel: the slip angle of its contact in radians, atan(lateral / |longitudinal|)
// of the contact point's ground-plane velocity in the wheel's frame (positive: sliding towards the
// wheel's right), in [-pi/2, pi/2]. Below 1 m/s of contact speed (parked, creeping) it is 0; a wheel
// off the ground reports 0. Forward slip: the slip ratio, 0 rolling, -1 locked, > 0 spinning.
#pragma once

#include "engine/base/Handle.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/vehicle/VehicleDef.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}
namespace engine::physics {
class Collider;
class PhysicsWorld;
class RigidBody;
struct RaycastHit;
}  // namespace engine::physics

namespace engine::vehicle {

class VehicleListener;

struct SmokeEmitter {
    glm::vec4 startColour{0.85f, 0.85f, 0.85f, 1.0f};
    bool enabled = true;     // switched by the game (a diagnostic toggle); off: never emits
    bool emitting = false;   // this step
    float intensity = 0.0f;  // 0..1
};

struct WheelContact {
    bool grounded = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    engine::Object* object = nullptr;  // valid for the step it was cast in
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;  // rad, see the header comment
    float speed = 0.0f;         // m/s of the contact point over the ground plane
    int groundMaterial = 0;     // row of VehicleDef::ground
    float load = 0.0f;          // N on the tyre
};

struct WheelState {
    WheelContact contact;
    float compression = 0.0f;  // m, 0 fully extended
    float steerDeg = 0.0f;
    float spinDeg = 0.0f;                  // visual wheel rotation about its axle, wraps at 360
    float angularSpeed = 0.0f;             // rad/s about the axle
    std::vector<SmokeEmitter> smoke;       // one per ground-material smoke slot
    bool skidding = false;                 // lay a skid mark at contact.point this step
    float skidIntensity = 0.0f;            // 0..1
    engine::Handle<engine::Object> model;  // spun and steered each frame, if the car has one
};

class WheeledVehicle : public engine::Component, public engine::physics::PhysicsStepListener {
public:
    // The def comes from whoever makes the car (a VehiclePresets preset, shaped to the car).
    explicit WheeledVehicle(VehicleDef def);
    ~WheeledVehicle() override;

    VehicleDef def;  // scene data: adjust before the object becomes active

    // Inputs, used from the next physics step. Out-of-range values are clamped, NaN reads as 0.
    void setThrottle(float t);   // 0..1
    void setBrake(float b);      // 0..1; held at a stop it selects reverse
    void setSteer(float s);      // -1 (left) .. 1 (right)
    void setHandbrake(float h);  // 0 or 1: the rear wheels lock
    // The game's single motor input: throttle = force, brake = -force clamped to 0..1.
    void setMotorInput(float force);
    float throttle() const { return m_throttle; }
    float brake() const { return m_brake; }
    float steer() const { return m_steer; }
    float handbrake() const { return m_handbrake; }

    // The hard cap: above it the body's velocity is scaled back to exactly the cap. Starts at the top
    // speed when the controller is created.
    float maxSpeedKmh() const { return m_capKmh; }
    void setMaxSpeedKmh(float kmh);
    // Top speed from engine and gearing (redline in top gear); setting it changes the final drive.
    float topSpeedKmh() const;
    void setTopSpeedKmh(float kmh);

    // Loosens body roll and turns on the counter-steer help (the drift mode's tweak of the car).
    void setAntiRoll(float front, float rear);
    void setCounterSteer(bool on) { def.counterSteer = on; }
    void setExhaustFlame(bool on) { m_flameEnabled = on; }
    bool exhaustFlameEnabled() const { return m_flameEnabled; }
    // On while the flame is enabled and the engine is pushed hard or backfires on an upshift.
    bool exhaustFlameActive() const { return m_flameActive; }

    // Smoke colour of one ground slot for every wheel's emitter of that slot.
    void setSmokeColour(int slot, const glm::vec4& colour);
    // For every wheel model: drop its first child, put a copy of the asset under it, mirrored in x on
    // the right-hand wheels, drawn nearer than wheelModelsDrawTo; the copy's renderers that the asset
    // starts at a distance (its far form) take over from there, and are off when wheelModelsDrawTo
    // is 0. Unknown assets log and leave the wheels as they are.
    void setWheelSet(std::string_view assetName);
    // m from the camera past which the wheel copies are not drawn (a far form of the whole vehicle
    // draws its wheels there); 0: always drawn.
    float wheelModelsDrawTo = 0.0f;
    // Given the wheel's world position, the terrain layer index under it (see groundByTerrainLayer).
    void setTerrainProbe(std::function<int(const glm::vec3&)> probe) { m_probe = std::move(probe); }

    // Telemetry.
    float speedKmh() const { return m_speedKmh; }
    float forwardSpeed() const { return m_forwardSpeed; }  // m/s, negative backwards
    float bodySlipRad() const { return m_bodySlip; }       // angle of the velocity off the heading
    int gear() const { return m_gear; }                    // -1 reverse, 1.. forward
    float rpm() const { return m_rpm; }
    bool shifting() const { return m_shiftTimer > 0.0f; }
    bool driftStatus() const { return m_drifting; }
    int driftWheel() const { return m_driftWheel; }
    const std::vector<WheelState>& wheels() const { return m_wheels; }
    std::vector<WheelState>& wheels() { return m_wheels; }
    int crashCount() const { return m_crashes; }

    // Sound state, updated every frame: the engine note's pitch (with the wavering at the cap),
    // 0..1 throttle load and tyre squeal, and a callback per crash with its impact speed (m/s).
    float enginePitch() const { return m_pitch; }
    float engineLoad() const { return m_throttle; }
    float squeal() const { return m_squeal; }
    std::function<void(float impactSpeed)> onCrashSound;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void prePhysicsStep(float dt) override;

private:
    // The physics step's stages, in the order prePhysicsStep runs them.
    struct StepFrame;     // the body's axes, velocity and mass this step
    struct Suspension;    // per wheel: the ground hit and the tyre's load
    struct DriveForces;   // the pedals and the torque at the driven axle
    struct ContactFrame;  // one grounded wheel's axes, speeds and grip
    struct TyreForce;     // what one tyre pushes with, and how it slips
    StepFrame readBody(float dt);
    Suspension castSuspension(const StepFrame& f);
    DriveForces driveForces(const StepFrame& f, const Suspension& sus);
    float stepWheel(size_t i, const StepFrame& f, const Suspension& sus, const DriveForces& d);
    ContactFrame contactFrame(const WheelDef& w, const WheelState& s, const engine::physics::RaycastHit& h, float load,
                              const StepFrame& f, int grounded) const;
    TyreForce lockedTyre(const WheelDef& w, WheelState& s, const ContactFrame& c, const StepFrame& f,
                         const DriveForces& d) const;
    TyreForce rollingTyre(const WheelDef& w, WheelState& s, const ContactFrame& c, const StepFrame& f,
                          const DriveForces& d) const;
    void applyTyreForce(const ContactFrame& c, const TyreForce& tf, const StepFrame& f, const DriveForces& d);
    float reportContact(WheelState& s, const ContactFrame& c, const TyreForce& tf);
    void applyAero(const StepFrame& f);
    void guardSpinOut(const StepFrame& f, int grounded);
    void reportDrift(float squeal);

    void setupWheels();
    void updateSteering(float dt);
    void updateDrivetrain(float dt, float drivenSpeed);
    float engineTorque(float rpm) const;
    int groundRow(const engine::physics::Collider* collider, const glm::vec3& point) const;
    float gearRatio() const;

    engine::physics::RigidBody* m_body = nullptr;
    engine::physics::PhysicsWorld* m_world = nullptr;
    VehicleListener* m_listener = nullptr;
    std::function<int(const glm::vec3&)> m_probe;
    std::vector<WheelState> m_wheels;
    int m_driftWheel = -1;

    float m_throttle = 0.0f, m_brake = 0.0f, m_steer = 0.0f, m_handbrake = 0.0f;
    float m_capKmh = 0.0f;
    float m_steerAngleDeg = 0.0f;
    int m_gear = 1;
    float m_rpm = 0.0f;
    float m_shiftTimer = 0.0f;
    float m_speedKmh = 0.0f, m_forwardSpeed = 0.0f, m_bodySlip = 0.0f;
    bool m_drifting = false;
    int m_crashes = 0;
    bool m_flameEnabled = true, m_flameActive = false;
    float m_flameTimer = 0.0f;
    float m_pitch = 0.6f, m_pitchBelowCap = 0.6f, m_pitchPhase = 0.0f;
    float m_squeal = 0.0f;
};

}  // namespace engine::vehicle
