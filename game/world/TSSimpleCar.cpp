/*
 * Drives a traffic car in one of two forms: a kinematic imposter moved directly along its heading,
 * or a real body driven through the wheel controller. The traffic AI's callbacks, hooked up in
 * onCreate, supply steering, brake and throttle and swap the form by range through MakeItReal;
 * superSimplePhysics holds the current form. Each fixed step runs UpdateCar, which moves the
 * imposter or only measures the real body and adjusts its drag. A hard enough hit by the player
 * marks the car crashed and makes it real, until onEnable resets it.
 */
#include "game/world/TSSimpleCar.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/LaneGraph.h"
#include "engine/traffic/TrafficAI.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kSteerLockDeg = 45.0f;
constexpr float kNoLimitFactor = 1.53f;
// The probe starts 1 above the car's origin, so a car resting on the ground measures a distance of
// 1, and a length of 5 reaches 4 below the origin.
constexpr float kProbeUp = 1.0f;
constexpr float kProbeLength = 5.0f;
}  // namespace

void TSSimpleCar::onCreate() {
    // UpdateCar multiplies both rates by the step time, so at a step of 0.02 s the factor of 50
    // gives back the scene's value per step. This belongs in onCreate, as repeating it on each
    // enable would scale them again.
    accXZ_imposter *= 50.0f;
    turnSpeed_imposter *= 50.0f;
    if (!body) {
        if (auto* b = object().getComponent<engine::physics::RigidBody>()) body = b->handle<engine::physics::RigidBody>();
    }
    if (!wheels) {
        if (auto* w = object().getComponent<engine::vehicle::WheeledVehicle>()) wheels = w->handle<engine::vehicle::WheeledVehicle>();
    }
    if (!audioSource) {
        if (auto* a = object().getComponent<engine::audio::AudioSource>()) audioSource = a->handle<engine::audio::AudioSource>();
    }
    if (!ai) {
        if (auto* a = object().getComponent<engine::traffic::TrafficAI>()) ai = a->handle<engine::traffic::TrafficAI>();
    }
    if (engine::traffic::TrafficAI* a = ai.get()) {
        a->onAIUpdate.push_back([this](float s, float b, float t, bool u, float dt) { OnAIUpdate(s, b, t, u, dt); });
        a->onTurnLeft.push_back([this](bool on) { OnTurnLeft(on); });
        a->onTurnRight.push_back([this](bool on) { OnTurnRight(on); });
        a->updateCarSpeed = [this] { return UpdateCarSpeed(); };
        a->onCloserRange = [this] { OnCloserRange(); };
        a->onFarRange = [this] { OnFarRange(); };
    }
    // onEnable does nothing until this is set, since it relies on the handles found above.
    m_created = true;
}

// On a lane without a limit the car may go faster: a MaxSpeed of 20 becomes 30.6. Without an AI
// the plain MaxSpeed holds.
float TSSimpleCar::laneMaxSpeed() const {
    const engine::traffic::TrafficAI* a = ai.get();
    const bool noLimit = a && a->currentMaxSpeed() > engine::traffic::LaneGraph::kNoLimit;
    return noLimit ? MaxSpeed * kNoLimitFactor : MaxSpeed;
}

void TSSimpleCar::onEnable() {
    if (!m_created) return;
    MakeItReal(false);
    engine::physics::RigidBody* b = body.get();
    if (engine::Object* com = CoM.get(); com && b) {
        b->setCenterOfMass(com->transform().localPosition() * transform().localScale());
    }
    crashed = false;
    if (auto* smoke = crashedSmokes.get()) {
        smoke->emit = false;
        smoke->clear();
        smoke->object().setActive(false);
    }
    currentMaxSpeed = laneMaxSpeed();
    // MakeItReal has just read a speed from the body; this replaces it, so it must come later. The
    // car starts at half its top speed.
    vitesseXZ_imposter = currentMaxSpeed * 0.5f;
    currentSpeed_imposter = glm::vec3(0.0f);
    const int index = ai ? ai->index() : 0;
    // Staggers the ground probes across cars: index 3 starts at 1.3 intervals, probes on its first
    // imposter step and keeps about 0.3 of an interval toward the next.
    countRefreshTime = RefreshTime * (1.0f + static_cast<float>(index) / 10.0f);
    groundDistance = kProbeUp;
    groundNormal = {0.0f, 1.0f, 0.0f};
    mySpeed = lastSpeed = vitesseXZ_imposter;
    steering = 0.0f;
    isBreaking = false;
    if (auto* a = audioSource.get()) a->play();
}

void TSSimpleCar::MakeItReal(bool yes) {
    if (engine::Object* r = RealCar.get()) r->setActive(yes);
    if (engine::Object* i = ImposterCar.get()) i->setActive(!yes);
    engine::physics::RigidBody* b = body.get();
    if (b) {
        // Speed is handed over in both directions. Going real, the body leaves kinematic mode
        // before it receives the imposter's velocity; going back, its speed is read before it
        // becomes kinematic.
        if (yes) {
            b->setKinematic(false);
            b->setVelocity(currentSpeed_imposter);
        } else {
            vitesseXZ_imposter = glm::length(b->velocity());
        }
    }
    superSimplePhysics = !yes;
    if (b) b->setKinematic(!yes);
    // The imposter keeps the wheels off the simulation altogether.
    if (auto* w = wheels.get()) w->setEnabled(yes);
}

void TSSimpleCar::OnAIUpdate(float steer, float brake, float throttle, bool isUpSideDown, float /*deltaTime*/) {
    currentMaxSpeed = laneMaxSpeed();
    steering = steer;
    upSideDown = isUpSideDown;
    const float s = std::clamp(steer, -1.0f, 1.0f);
    // A crashed car ignores the AI's pedals: full brake, straight wheels and no motor torque.
    const float appliedBrake = crashed ? brakeTorque : brakeTorque * brake;
    if (!superSimplePhysics) {
        for (WheelInput& w : FrontWheels) {
            w.steerAngle = crashed ? 0.0f : kSteerLockDeg * s;
            w.brakeTorque = appliedBrake;
        }
        for (WheelInput& w : BackWheels) {
            const float torque = EngineTorque * throttle;
            // Negative throttle gives no torque, so the motor does not reverse the car, and torque
            // is cut once the top speed is reached.
            w.motorTorque = (torque < 0.0f || crashed || mySpeed >= currentMaxSpeed) ? 0.0f : torque;
            w.brakeTorque = appliedBrake;
        }
        applyWheels();
    }
    isBreaking = brake > 0.0f;
}

// Reduces the wheels to one set of controls: the last front wheel's angle and the largest motor
// and brake torques. An angle of 22.5 degrees becomes a steering value of 0.5, and a zero torque
// setting gives 0 instead of a division by zero.
void TSSimpleCar::applyWheels() {
    engine::vehicle::WheeledVehicle* w = wheels.get();
    if (!w) return;
    float steer = 0.0f, motor = 0.0f, brake = 0.0f;
    for (const WheelInput& f : FrontWheels) {
        steer = f.steerAngle;
        brake = std::max(brake, f.brakeTorque);
    }
    for (const WheelInput& b : BackWheels) {
        motor = std::max(motor, b.motorTorque);
        brake = std::max(brake, b.brakeTorque);
    }
    // The controller takes pedals and a steering fraction; its def maps them back to these torques.
    w->setSteer(steer / kSteerLockDeg);
    w->setThrottle(EngineTorque > 0.0f ? motor / EngineTorque : 0.0f);
    w->setBrake(brakeTorque > 0.0f ? brake / brakeTorque : 0.0f);
}

void TSSimpleCar::OnTurnLeft(bool isTurning) {
    if (turnLeftLamp) turnLeftLamp(isTurning);
}

void TSSimpleCar::OnTurnRight(bool isTurning) {
    if (turnRightLamp) turnRightLamp(isTurning);
}

void TSSimpleCar::OnCloserRange() {
    // The guard matters: repeating the switch on a car that is already real would reset its
    // velocity to the old imposter speed.
    if (superSimplePhysics) MakeItReal(true);
}

void TSSimpleCar::OnFarRange() {
    if (!superSimplePhysics) MakeItReal(false);
}

float TSSimpleCar::imposterGoal(float steer) const {
    if (isBreaking) return 0.0f;
    // The imposter slows for bends: steer 0.25 halves the goal, and from 0.4 up it stays at a
    // fifth, so turning alone does not stop the car.
    return currentMaxSpeed * std::clamp(1.0f - std::fabs(2.0f * steer), 0.2f, 1.0f);
}

void TSSimpleCar::probeGround() {
    auto* world = scene().system<engine::physics::PhysicsWorld>();
    engine::physics::CastQuery q;
    q.origin = transform().position() + transform().up() * kProbeUp;
    q.direction = -transform().up();
    q.maxDistance = kProbeLength;
    q.layerMask = layerMask;
    q.ignore = &object();
    auto hit = world ? world->raycast(q) : std::nullopt;
    if (hit) {
        groundDistance = hit->distance;
        groundNormal = hit->normal;
    } else {
        // A miss counts as ground at full reach, so the car sinks at (5 - 1) * 10 = 40 m/s at
        // first; the last normal is kept.
        groundDistance = kProbeLength;
    }
}

void TSSimpleCar::UpdateCar(float deltaTime) {
    engine::physics::RigidBody* b = body.get();
    // A crashed or overturned car takes this branch in either form, so the imposter's own movement
    // stops.
    if (!superSimplePhysics || crashed || upSideDown) {
        if (b) {
            mySpeed = glm::length(b->velocity());
            myAccel = deltaTime > 0.0f ? (mySpeed - lastSpeed) / deltaTime : 0.0f;
            float drag = b->drag;
            if (myAccel > maxAcceleration) {
                drag += 5.0f * deltaTime;
            } else if (drag > 0.1f) {
                drag -= 5.0f * deltaTime;
            }
            // Drag grows while the car accelerates too hard and eases off otherwise, with a floor
            // that rises with speed: at 25 m/s it is at least 0.2.
            b->setDrag(std::max(drag, mySpeed / 125.0f));
        }
    } else {
        engine::Transform& t = transform();
        t.rotate({0.0f, turnSpeed_imposter * deltaTime * steering, 0.0f}, false);
        goalVitesseXZ_imposter = imposterGoal(steering);
        const float acc = accXZ_imposter * deltaTime;
        if (vitesseXZ_imposter < goalVitesseXZ_imposter) {
            vitesseXZ_imposter = std::min(goalVitesseXZ_imposter, vitesseXZ_imposter + acc);
        } else if (vitesseXZ_imposter > goalVitesseXZ_imposter) {
            // Slowing down is twice as quick as speeding up.
            vitesseXZ_imposter = std::max(goalVitesseXZ_imposter, vitesseXZ_imposter - 2.0f * acc);
        }
        vitesseXZ_imposter = std::clamp(vitesseXZ_imposter, 0.0f, currentMaxSpeed);

        countRefreshTime += engine().time().deltaTime();
        if (countRefreshTime >= RefreshTime) {
            // Subtracting the interval instead of zeroing the counter preserves the stagger
            // between cars.
            countRefreshTime -= RefreshTime;
            probeGround();
        }
        // The imposter travels along its heading; the ground between probes is dead-reckoned, so
        // the car settles on it instead of bouncing about it.
        glm::vec3 fwd = t.forward();
        fwd.y = 0.0f;
        fwd = engine::mathf::normalizedOrZero(fwd);
        // A distance of 1.2 gives -2 m/s; over a 0.02 s step the car drops 0.04 and the estimate
        // becomes 1.16, closing a fifth of the gap.
        const float vy = -(groundDistance - kProbeUp) * 10.0f;
        currentSpeed_imposter = fwd * vitesseXZ_imposter + glm::vec3(0.0f, vy, 0.0f);
        t.setPosition(t.position() + currentSpeed_imposter * deltaTime);
        groundDistance += vy * deltaTime;

        const engine::quat::Quat level = engine::quat::fromToRotation(t.up(), groundNormal) * t.rotation();
        t.setRotation(engine::quat::slerp(t.rotation(), level, 4.0f * deltaTime));
        mySpeed = vitesseXZ_imposter;
    }
    lastSpeed = mySpeed;
    if (engine::audio::AudioSource* a = audioSource.get(); a && a->enabled()) {
        // The pitch is 0.75 at rest and 1.75 at MaxSpeed, capped at 2.
        a->pitch = std::min(2.0f, std::fabs(mySpeed / MaxSpeed) + 0.75f);
    }
}

void TSSimpleCar::onFixedUpdate() { UpdateCar(engine().time().fixedDeltaTime()); }

void TSSimpleCar::GoingCrash() {
    // Later hits return here, so the smoke, the sound and the callback happen once per crash.
    if (crashed) return;
    if (auto* a = audioSource.get()) a->stop();
    crashed = true;
    if (auto* a = ai.get()) a->setCrashed(true);
    if (auto* smoke = crashedSmokes.get()) {
        smoke->object().setActive(true);
        smoke->emit = true;
        smoke->burst(crashSmokeBurst);
    }
    if (auto* s = crashedSound.get()) s->play();
    if (onCarCrashed) onCarCrashed(*this);
}

void TSSimpleCar::onCollisionEnter(const engine::Collision& collision) {
    if (collision.otherTag != "Player" || !carCanCrash) return;
    if (collision.relativeSpeed > minSpdForCrash) {
        if (auto* s = crashedSound.get(); s && !crashed) {
            // The volume must be set before GoingCrash plays the sound. With a threshold of 5 and
            // a full speed of 10, a hit at 10 gives 0.5, halfway between quiet and full.
            const float hard = engine::mathf::clamp01((collision.relativeSpeed - minSpdForCrash) / std::max(0.1f, crashFullSpeed));
            s->volume = crashQuietVolume + (1.0f - crashQuietVolume) * hard;
        }
        if (!crashed) engine::logf(engine::LogLevel::Debug, "traffic: '{}' crashed at {:.1f} m/s", object().name(), collision.relativeSpeed);
        GoingCrash();
        if (superSimplePhysics) MakeItReal(true);
    }
}
