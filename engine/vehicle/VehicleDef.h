// Everything that makes one car drive the way it does: wheels and suspension, tyres, engine and
// gearbox, brakes, steering, anti-roll, aids, aerodynamics, smoke and the ground-material table.
// Built by VehiclePresets (drift or custom) and tweaked by the car's scene data; read by
// WheeledVehicle. SI units unless a name says otherwise; positions in the car's frame.
#pragma once

#include "engine/vehicle/TyreCurve.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine::vehicle {

struct WheelDef {
    std::string name;        // also the name of the wheel's model object, if the car has one
    glm::vec3 attach{0.0f};  // top of the suspension, car frame
    float radius = 0.34f;
    float restLength = 0.35f;  // suspension length with no load
    float spring = 35000.0f;   // N/m
    float damper = 2600.0f;    // N*s/m
    float travel = 0.25f;      // m of compression before the bump stop
    bool steered = false;
    bool driven = false;
    bool handbrake = false;            // the rear wheels: locked by the handbrake
    bool front = false;                // front axle (brake share, anti-roll pairing)
    TyreCurve lateral;                 // slip angle (rad) -> coefficient
    TyreCurve longitudinal;            // slip ratio -> coefficient
    float rollingResistance = 0.012f;  // coefficient on the load
};

// One row of the ground table: what a surface does to the tyres standing on it.
struct GroundMaterial {
    std::string name;
    float grip = 1.0f;      // scales both friction curves
    int smokeSlot = 0;      // which of the wheel's smoke emitters this surface uses
    bool smoke = true;      // false: dust-free surface, no smoke
    float squeal = 1.0f;    // 0..1: how loud a sliding tyre is on it (soft ground hardly squeals)
    bool skidMarks = true;  // false: soft ground keeps no tyre marks
};

struct EngineTorquePoint {
    float rpm;
    float torqueNm;
};

struct VehicleDef {
    std::vector<WheelDef> wheels;  // in the order the game addresses them

    // Engine and gearbox.
    std::vector<EngineTorquePoint> torqueCurve{{1000, 300}, {3000, 420}, {5000, 460}, {6500, 420}, {7200, 300}};
    float idleRpm = 900.0f;
    float redlineRpm = 7000.0f;
    float launchRpm = 3500.0f;  // the clutch holds the engine here while the car is slow in first
    float shiftUpRpm = 6600.0f;
    float shiftDownRpm = 3000.0f;
    float shiftTime = 0.2f;  // s without drive during a change
    std::vector<float> gears{3.0f, 2.0f, 1.45f, 1.1f, 0.85f};
    float reverseGear = 3.2f;
    // The brake held at a stop engages reverse (a player's car); off, the brake only holds the car
    // (a car waiting at a stop line).
    bool brakeSelectsReverse = true;
    float finalDrive = 4.4f;
    float drivetrainEfficiency = 0.85f;
    float engineBrakeNm = 60.0f;  // drag torque at redline with the throttle shut, falls with rpm

    // Brakes: total force with the pedal down, split front/rear. The pedal never locks a wheel.
    float brakeForce = 16000.0f;  // N
    float brakeFront = 0.62f;     // 0..1 share of the front axle

    // Steering: the lock shrinks with speed; the wheels turn at a limited rate.
    float steerLockLowDeg = 34.0f;  // at rest
    float steerLockHighDeg = 9.0f;  // at steerLockSpeedKmh and above
    float steerLockSpeedKmh = 140.0f;
    float steerSpeedDegPerS = 220.0f;
    // Counter-steering help: while the body slides, the front wheels are turned towards where the car
    // is going by this fraction of the body's slip angle (0 off).
    bool counterSteer = false;
    float counterSteerGain = 0.9f;

    // Body control.
    float antiRollFront = 9000.0f;  // N per m of left/right compression difference
    float antiRollRear = 6000.0f;
    float rollInfluence = 0.25f;  // 0..1: how far below the centre of mass the tyre side forces act
    float downforce = 1.2f;       // N per (m/s)^2
    float airDrag = 0.42f;        // N per (m/s)^2
    // Spin-out guard: beyond this body slip angle a yaw torque turns the car back into its path.
    float maxBodySlipRad = 1.4f;
    float slipRecoveryTorque = 0.0f;  // N*m per rad beyond maxBodySlipRad (0 off)
    float yawDamping = 0.0f;          // N*m per rad/s of growth of the body slip angle (0 off)
    // Share of a sliding tyre's side force that may brake the car along its path at full throttle
    // (1: all of it, as on a real road; lower keeps a powered drift's speed up while it still turns
    // the car). Blends back to 1 as the throttle closes.
    float slideDragScale = 1.0f;  // 0..1

    // Reports and effects.
    float minCollisionSpeed = 4.0f;  // m/s of relative speed that makes a crash report and sound
    float driftSlipRad = 0.25f;      // rear-right |sideways slip| above this reports drifting
    // Slower than this over the ground, the rear contact reports no drift: a car crawling or
    // scraping to a stop after a hit turns its slip angle wild without sliding anywhere a player
    // would call a drift.
    float driftMinSpeed = 3.0f;                                        // m/s of the contact, 0..10
    float smokeSlipRad = 0.2f;                                         // sideways slip where smoke starts
    std::vector<glm::vec4> smokeColours{{0.85f, 0.85f, 0.85f, 1.0f}};  // one emitter per slot
    std::vector<GroundMaterial> ground{{"default", 1.0f, 0, true}};
    // True: a wheel on a terrain asks the terrain probe for its layer and uses that row; otherwise
    // the row is the ground collider's material surface tag.
    bool groundByTerrainLayer = false;
    float enginePitchIdle = 0.6f;     // engine note pitch at idle
    float enginePitchRedline = 1.9f;  // and at the redline
};

}  // namespace engine::vehicle
