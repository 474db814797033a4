/*
 * Passes player input on to the car's physics, the camera, the lights and the driving screen, with
 * Config.Step deciding what gets through. StartMe has to run first, since it looks up the targets
 * and puts the brake on; a call whose target is missing does nothing. Forward then moves the game
 * from waiting to driving, which opens the way for Turn and Handbrake. Handbrake and Reset share
 * m_handbrakeHeld, which tells a handbrake press from a brake put on by Reset.
 */
#include "game/car/PlayerMove.h"

#include "game/car/CameraMove.h"
#include "game/car/CarPhysics.h"
#include "game/car/ControlSettings.h"
#include "game/car/GyroManage.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/car/CarHud.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace {
template <class T>
engine::Handle<T> onObject(engine::Scene& scene, std::string_view name) {
    // Inactive objects are searched too, so a screen that is hidden at this moment is still found;
    // no match gives an empty handle.
    engine::Object* o = scene.findIncludingInactive(name);
    T* c = o ? o->getComponent<T>() : nullptr;
    return c ? c->template handle<T>() : engine::Handle<T>();
}
bool drivingOrWaiting() {
    return Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady;
}
float signOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }  // the sign of 0 is +1
}  // namespace

void PlayerMove::StartMe() {
    myCar = object().getComponent<CarPhysics>();
    myCameraMove = onObject<CameraMove>(scene(), CameraMove::kObjectName);
    myGyrophare = object().getComponentInChildren<GyroManage>(true);
    myGui = onObject<CarHud>(scene(), CarHud::kObjectName);
    // Without a ControlSettings component the straight-line default curves stay.
    if (auto settings = onObject<ControlSettings>(scene(), CameraMove::kObjectName)) {
        TURN_CURVE_WHEEL = settings->TURN_CURVE_WHEEL;
        TURN_CURVE_TILT = settings->TURN_CURVE_TILT;
    }
    isBreaking = true;
    if (myCar) myCar->InputBreak(1.0f);
    if (myGui) myGui->RefreshBreakTexture(false);
}

void PlayerMove::Forward(float force) {
    if (!myCar) return;
    if (Config.Step == ConfigState::stepInGame) {
        if (engine::mathf::approximately(force, 0.0f)) {
            myCar->InputMotor(0.0f);
            myCar->AddInertie(true);
        } else {
            // Throttle is all or nothing: 0.3 is sent as 1 and -0.3 as -1.
            myCar->InputMotor(signOf(force));
            myCar->AddInertie(false);
        }
    } else if (Config.Step == ConfigState::stepInGameButNotReady && force != 0.0f && std::isfinite(force)) {
        // This call only starts the drive; the motor gets its input from the next Forward call.
        Config.Step = ConfigState::stepInGame;
        isBreaking = false;
        myCar->InputBreak(0.0f);
        m_handbrakeHeld = false;
        if (myGui) myGui->RefreshBreakTexture(true);
        engine().emit("drive_start");
    }
}

void PlayerMove::Turn(float force) {
    if (Config.Step != ConfigState::stepInGame || !myCar || !std::isfinite(force)) return;
    float steering;
    const float mag = std::fabs(force);
    if (Config.PadMode == 1) {
        steering = force * 0.7f;
    } else if (Config.PadMode == 2) {
        // The curve is read by magnitude and the sign put back, so left and right steer alike:
        // with the default line, -0.5 gives -0.5.
        steering = TURN_CURVE_WHEEL.evaluate(mag) * signOf(force);
    } else {
        steering = TURN_CURVE_TILT.evaluate(mag) * signOf(force);
    }
    myCar->InputSteer(steering);
}

void PlayerMove::Handbrake(bool on) {
    if (Config.Step != ConfigState::stepInGame || !myCar || on == m_handbrakeHeld) return;
    m_handbrakeHeld = on;
    myCar->InputBreak(on ? 1.0f : 0.0f);
}

void PlayerMove::ResetView(bool b) {
    if (drivingOrWaiting() && myCameraMove) myCameraMove->setResetView(b);
}

void PlayerMove::RotateView(float x, float y) {
    if (!drivingOrWaiting() || !myCameraMove) return;
    if (activeAchievement && activeAchievement()) return;
    myCameraMove->setRotate(x, y, 0.0f);
}

void PlayerMove::ShowMap(bool b) {
    // Outside these steps false is passed on instead of returning early, which closes a map left
    // open.
    if (CarHud* hud = myGui.get()) hud->ShowWholeMap(drivingOrWaiting() && b);
}

void PlayerMove::Breaks() {
    if (!drivingOrWaiting() || !myGyrophare) return;
    const bool on = myGyrophare->SetGyro();
    if (myGui) myGui->RefreshBreakTexture(!on);
}

void PlayerMove::Reset(bool turn) {
    if (!myCar) return;
    myCar->InputMotor(0.0f);
    myCar->InputSteer(turn ? 0.05f * static_cast<float>(Utils::nbRandomSens()) : 0.0f);
    myCar->InputBreak(1.0f);
    // The brake above does not count as a handbrake press, so a following Handbrake(false) is no
    // change and leaves it on.
    m_handbrakeHeld = false;
    if (myGyrophare) myGyrophare->SetForceGyro(false);
    if (myGui) myGui->RefreshBreakTexture(true);
}
