/*
 * Runs the player car's drift, wrong-way and failure rules beside its vehicle controller and rigid
 * body. The controller's slide reports set the direction of the drift gauge; onUpdate moves the
 * gauge, scores while it is full and calls DriftEnd when it runs empty, while onCollisionEnter
 * calls DriftEnd to fail the drift. onFixedUpdate keeps the velocities that a collision may write
 * back. The HUD, controller and body are looked up in onCreate and tested before use.
 */
#include "game/car/CarPhysics.h"

#include "game/car/PaintedBody.h"

#include "game/car/CarInfoInGame.h"
#include "game/car/DriftManager.h"
#include "game/car/ReflectionCube.h"
#include "game/car/TerrainSplat.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/core/Utils.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using engine::physics::ForceMode;
using engine::physics::RigidBody;

// The canvas may be switched off in the scene, so the lookup takes in inactive objects. If it is
// absent, driftManager stays empty.
void CarPhysics::findDriftManager() {
    // ManageDialog.CanvasDrift on "GuiManager" takes over this lookup once the dialog switcher is in.
    engine::Object* canvas = scene().findIncludingInactive(DriftManager::kObjectName);
    if (!canvas) {
        engine::log(engine::LogLevel::Warning, "car: no \"CanvasDrift\" in the scene; drifts score without a HUD");
        return;
    }
    canvas->setActive(true);
    if (auto* d = canvas->getComponent<DriftManager>()) driftManager = d->handle<DriftManager>();
}

void CarPhysics::onCreate() {
    findDriftManager();
    myTerrainTexture = std::make_unique<TerrainTexture>(scene().findObjectOfType<TerrainSplat>(true));
    thisRigidbody = object().getComponent<RigidBody>();
    vehicleController = object().getComponent<engine::vehicle::WheeledVehicle>();
    thisTransform = &transform();
    if (vehicleController) {
        if (Config.MODE_DRIFT) {
            vehicleController->setAntiRoll(vehicleController->def.antiRollFront / 1.5f,
                                           vehicleController->def.antiRollRear / 1.5f);
            vehicleController->setCounterSteer(true);
        } else {
            vehicleController->setExhaustFlame(false);
        }
        // The probe captures this, so it must not be called after the component is gone.
        vehicleController->setTerrainProbe(
            [this](const glm::vec3& p) { return myTerrainTexture ? myTerrainTexture->GetTextureID(p) : 0; });
    } else {
        engine::log(engine::LogLevel::Warning, "car: no vehicle controller beside CarPhysics");
    }
    speedDelayDrift = maxspeedDelayDrift;
}

void CarPhysics::onStart() {
    if (vehicleController) {
        vehicleController->setSmokeColour(0, Config.COLORSMOKE);
        vehicleController->setWheelSet(PackagedAssets::tire(Config.TIRE));
    }
    SetMainTexture();
}

void CarPhysics::InputMotor(float force) {
    if (vehicleController) vehicleController->setMotorInput(force);
}

void CarPhysics::InputSteer(float force) {
    // A NaN from a touch control must never reach the wheels; infinities mean nothing either.
    if (!std::isfinite(force)) return;
    if (vehicleController) vehicleController->setSteer(engine::mathf::clamp(force, -1.0f, 1.0f));
}

void CarPhysics::InputBreak(float force) {
    if (vehicleController) vehicleController->setHandbrake(force);
}

// Drag, not mass, changes here: 0.2 makes the car lose speed sooner, and 0.05 is the normal value
// that ResetPhysics also sets.
void CarPhysics::AddInertie(bool yes) {
    if (thisRigidbody) thisRigidbody->setDrag(yes ? 0.2f : 0.05f);
}

// Undoes the drag and gravity changes of FailedWater. The velocities are left alone, so a caller
// that moves the car must clear them itself.
void CarPhysics::ResetPhysics() {
    if (!thisRigidbody) return;
    thisRigidbody->setDrag(0.05f);
    thisRigidbody->setAngularDrag(0.5f);
    thisRigidbody->setUseGravity(true);
}

float CarPhysics::GetMaxspeed() const { return vehicleController ? vehicleController->maxSpeedKmh() : 0.0f; }
void CarPhysics::SetMaxspeed(float kmh) {
    if (vehicleController) vehicleController->setMaxSpeedKmh(kmh);
}
float CarPhysics::GetRealMaxspeed() const { return vehicleController ? vehicleController->topSpeedKmh() : 0.0f; }
void CarPhysics::SetRealMaxspeed(float kmh) {
    if (vehicleController) vehicleController->setTopSpeedKmh(kmh);
}

// A false report does not end a drift: it turns the gauge downwards, so a new slide before it is
// empty carries on with the same points and factor. After a failed drift no new one starts until
// waitDriftFailed has run out.
void CarPhysics::UpdateDriftStatus(bool isdrift) {
    if (isdrift) {
        if (!isDrifting && waitDriftFailed <= 0.0f) {
            isDrifting = true;
            m_driftStart = engine().time().time();
            if (driftManager) driftManager->ShowGauge(true);
        }
        sensDrift = 1;
    } else {
        sensDrift = -1;
    }
}

void CarPhysics::NewCarDamage() { GetCarDamageFunc.notify(); }

void CarPhysics::onCrash(float impactSpeed) {
    NewCarDamage();
    // From a light knock at the report's threshold (4 m/s) to full strength at a 20 m/s hit.
    const float strength = std::clamp(0.25f + (impactSpeed - 4.0f) / 16.0f * 0.75f, 0.25f, 1.0f);
    // An impact of 4 m/s gives strength 0.25 and length 0.21, 12 m/s gives 0.625 and 0.31, and 20
    // m/s or more gives 1 and 0.4.
    engine().input().rumble(strength, 0.15f + 0.25f * strength);
}

void CarPhysics::UpdateCarDamage(float p) {
    CarDamage = p;
    if (driftManager) driftManager->UpdateCarDamage(p);
}

// Repeated true reports neither restart the 1.5 s count nor move currentNode. A false report
// clears a running count or a shown warning; a negative rest in timeWrongWay does no harm, as a
// new count may start from any value at or below 0.
void CarPhysics::UpdateWrongWay(bool iswrongway, const glm::vec3& node) {
    if (iswrongway) {
        if (!isWrongWay && timeWrongWay <= 0.0f) {
            currentNode = node;
            timeWrongWay = 1.5f;
        }
        return;
    }
    if (timeWrongWay > 0.0f) {
        timeWrongWay = 0.0f;
        isWrongWay = false;
        if (driftManager) driftManager->UpdateWrongWay(false);
    } else if (isWrongWay) {
        isWrongWay = false;
        if (driftManager) driftManager->UpdateWrongWay(false);
    }
}

void CarPhysics::StartRace() {
    timeWrongWay = 0.0f;
    isWrongWay = false;
    if (driftManager) {
        driftManager->UpdateWrongWay(false);
        driftManager->StartRace();
    }
    driftPointTotal = 0;
}

// driftPointTotal is cleared here too, so a race result must be read before this call.
void CarPhysics::StopRace() {
    timeWrongWay = 0.0f;
    isWrongWay = false;
    if (driftManager) {
        driftManager->UpdateWrongWay(false);
        driftManager->StopRace();
    }
    driftPointTotal = 0;
}

// Banks or drops the points, then puts the gauge's rate, the points and the factor back to their
// starting values. A failure also blocks new drifts for one second.
void CarPhysics::DriftEnd(bool isOK) {
    // Must come before UpdatePoint(0.0f) below: the HUD copies its end text from the running
    // points, which that call blanks.
    if (driftManager) driftManager->UpdatePointEnd(isOK);
    if (isOK) {
        // Half to even, as the points were always counted.
        const int points = static_cast<int>(std::nearbyint(driftPoint));
        driftPointTotal += points;
        engine().emit("drift", engine::JsonLine().add("points", points).add("total", driftPointTotal).add("seconds", engine().time().time() - m_driftStart));
        // Listeners run while driftPoint still holds this drift and driftPointTotal already
        // includes it. With none registered the points go to the free-ride coins.
        if (!GetDriftPointFunc.empty()) {
            GetDriftPointFunc.notify();
        } else if (driftManager) {
            driftManager->UpdatePointFreeFlight(points);
        }
    } else {
        waitDriftFailed = 1.0f;
        engine().emit("drift_failed", engine::JsonLine().add("points", driftPoint));
    }
    driftPoint = 0.0f;
    driftFactor = 0;
    if (driftManager) {
        driftManager->UpdatePoint(0.0f);
        driftManager->UpdateFactor(0);
    }
    speedDelayDrift = maxspeedDelayDrift;
    if (driftManager) driftManager->ShowGauge(false);
    isDrifting = false;
}

void CarPhysics::onUpdate() {
    const float dt = engine().time().deltaTime();
    if (thisRigidbody) {
        Speed = glm::dot(thisRigidbody->velocity(), transform().forward());
        if (Speed > Config.MaxSpeed && Config.MissionStep == ConfigState::mstepNone) Config.MaxSpeed = Speed;
        Speed01 = engine::mathf::clamp01(std::fabs(Speed) / 30.0f);
        // FailedWater switches gravity off; this gentle pull then sinks the car slowly.
        if (!thisRigidbody->useGravity) thisRigidbody->addForce({0.0f, -1.0f, 0.0f}, ForceMode::Acceleration);
    }

    if (isDrifting) {
        // With the default rates a new drift fills the gauge to 1 in roughly 0.4 s. When the slide
        // stops at 1.2, the rate falls from 0 to its bound of -0.0264 in about 0.26 s and the
        // gauge is empty after about 1.1 s, which is the time left to link another slide.
        speedDelayDrift += dt * accspeedDelayDrift * static_cast<float>(sensDrift);
        speedDelayDrift = engine::mathf::clamp(speedDelayDrift, -0.48f * maxspeedDelayDrift, 1.1f * maxspeedDelayDrift);
        delayDrift += speedDelayDrift * dt * 45.0f;
        if (driftManager) driftManager->UpdateWheel(delayDrift);
        isDriftScoring = false;
        if (delayDrift <= 0.0f) {
            delayDrift = 0.0f;
            DriftEnd(true);
        } else if (delayDrift >= 1.0f) {
            isDriftScoring = true;
            if (delayDrift >= 1.2f) {
                delayDrift = 1.2f;
                // Zeroing the rate at the top lets the gauge start falling as soon as the slide
                // stops, with no upward rate to work off first.
                speedDelayDrift = 0.0f;
            }
            if (!isWrongWay) {
                // The first full frame adds nothing, as the factor is still 0. After that 1X earns
                // 100 points a second: 200 after 2 s, 1200 after 5 s more at 2X, 3200 after about
                // 6.7 s more at 3X.
                driftPoint += dt * static_cast<float>(driftFactor) * 100.0f;
                if (driftManager) driftManager->UpdatePoint(driftPoint);
                const int before = driftFactor;
                if (driftFactor == 0) {
                    driftFactor = 1;
                } else if (driftFactor == 1 && driftPoint > 200.0f) {
                    driftFactor = 2;
                } else if (driftFactor == 2 && driftPoint > 1200.0f) {
                    driftFactor = 3;
                } else if (driftFactor == 3 && driftPoint > 3200.0f) {
                    driftFactor = 4;
                }
                if (driftFactor != before && driftManager) driftManager->UpdateFactor(driftFactor);
            }
        }
    }

    if (waitDriftFailed > 0.0f) waitDriftFailed -= dt;

    // timeWrongWay runs on below 0: the warning shows after 1.5 s, and 3 s later, 4.5 s in all,
    // the car is put back. Outside the in-game step the count stands still.
    if (Config.MissionStep == ConfigState::mstepInGame && (timeWrongWay > 0.0f || isWrongWay)) {
        timeWrongWay -= dt;
        if (timeWrongWay <= 0.0f) {
            isWrongWay = true;
            if (driftManager) driftManager->UpdateWrongWay(true);
        }
        if (timeWrongWay < -3.0f) {
            // Put back facing the node, level, and still: a teleport must not keep the old motion.
            const glm::vec3 p = transform().position();
            const glm::vec3 look{currentNode.x, p.y, currentNode.z};
            if (glm::vec3 d = look - p; d.x != 0.0f || d.z != 0.0f) transform().lookAt(look);
            transform().setPosition(p + glm::vec3(0.0f, 1.0f, 0.0f));
            if (thisRigidbody) {
                thisRigidbody->setVelocity(glm::vec3(0.0f));
                thisRigidbody->setAngularVelocity(glm::vec3(0.0f));
            }
            // onCollisionEnter writes these back to the body, so a touch before the next fixed
            // step would otherwise bring the old motion back.
            currentVel = currentVelAngle = glm::vec3(0.0f);
            timeWrongWay = 0.0f;
            isWrongWay = false;
            if (driftManager) driftManager->UpdateWrongWay(false);
            engine().emit("wrong_way_reset");
        }
    }
}

void CarPhysics::onFixedUpdate() {
    if (!thisRigidbody) return;
    currentVel = thisRigidbody->velocity();
    currentVelAngle = thisRigidbody->angularVelocity();
}

void CarPhysics::onCollisionEnter(const engine::Collision& collision) {
    const std::string& tag = collision.otherTag;
    const bool rigidKine = tag == "RigidKine";
    if (rigidKine || tag == "TrafficCar") {
        // A prop or a child collider may have no body of its own: then nothing is made pushable.
        if (auto* body = dynamic_cast<RigidBody*>(collision.otherBody)) body->setKinematic(false);
        if (thisRigidbody) {
            // Gives back the velocities of the last fixed update, so a prop or traffic car is
            // knocked aside without stopping the player.
            thisRigidbody->setVelocity(currentVel);
            thisRigidbody->setAngularVelocity(currentVelAngle);
        }
    }
    // Traffic fails a drift, but RigidKine and DriftOK objects do not. While the wait runs,
    // further contacts are ignored, so several within a second count once.
    if (waitDriftFailed <= 0.0f && !rigidKine && tag != "DriftOK") DriftEnd(false);
}

void CarPhysics::FailedWater() {
    if (thisRigidbody) {
        thisRigidbody->setUseGravity(false);
        thisRigidbody->setDrag(5.0f);
        thisRigidbody->setAngularDrag(0.8f);
        thisRigidbody->addRelativeTorque({30000.0f, static_cast<float>(Utils::nbRandomSens()) * 20000.0f,
                                          static_cast<float>(Utils::nbRandomSens()) * 20000.0f},
                                         ForceMode::Impulse);
    }
    if (!heliSplash.empty() && engine().assets().has(heliSplash)) {
        engine().assets().instantiate(scene(), heliSplash, transform().position(), engine::quat::identity());
    }
    // Set before lostMission is called, so that its handler can read the reason.
    Config.failedExplication = kTextWater;
    engine().emit("failed_water");
    // Calling an unset std::function would throw.
    if (lostMission) lostMission();
}

// Changes the material the body renderer already holds. With no painted picture the existing
// texture stays, and the reflection is still applied.
void CarPhysics::SetMainTexture() {
    CarInfoInGame* info = object().getComponentInChildren<CarInfoInGame>(true);
    if (!info) return;
    engine::render::MeshRenderer* body = info->BodyRenderer.get();
    if (!body || !body->material) {
        engine::log(engine::LogLevel::Warning, "car: CarInfoInGame has no body renderer; body left as it is");
        return;
    }
    if (info->matIndex != 0) engine::logf(engine::LogLevel::Warning, "car: material {} asked, the body has one", info->matIndex);

    if (engine::render::TexturePtr tex = PaintedBody::Load(engine().def().dataDir, info->ID, info->paintFromBoxLayout)) {
        body->material->texture = tex;
        if (Config.DEBUG) Utils::Log(engine(), "Load texture from Disk");
    }

    const std::string cubeName = PackagedAssets::cubeRenderer(Config.RENDERER);
    if (!engine().assets().has(cubeName)) {
        engine::logf(engine::LogLevel::Warning, "car: reflection '{}' is not packaged", cubeName);
        return;
    }
    // Copied into the scene just to read its cube and strength, then destroyed even when it has no
    // ReflectionCube.
    if (engine::Object* holder = engine().assets().instantiate(scene(), cubeName)) {
        if (auto* cube = holder->getComponentInChildren<ReflectionCube>(true)) {
            body->material->reflection = cube->cube;
            body->material->reflectionStrength = cube->strength;
        }
        holder->destroy();
    }
}
