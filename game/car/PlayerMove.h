// The player's intentions on the car: throttle, steering, handbrake, view swing, map and police
// lights, each gated by Config.Step (steering only while driving; view, map and lights also while
// waiting; the first throttle in Step 5 starts the drive). Called by the input components every
// frame and by the missions (Reset). Lives on the player car.
#pragma once

#include "engine/base/AnimationCurve.h"
#include "engine/scene/Component.h"

#include <functional>

class CameraMove;
class CarPhysics;
class CarHud;
class GyroManage;

class PlayerMove : public engine::Component {
public:
    // On other objects, kept across frames: handles. The driving screen also shows the whole map.
    engine::Handle<CameraMove> myCameraMove;
    engine::Handle<CarHud> myGui;
    CarPhysics* myCar = nullptr;
    engine::AnimationCurve TURN_CURVE_WHEEL = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve TURN_CURVE_TILT = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    bool isBreaking = false;
    GyroManage* myGyrophare = nullptr;
    // ManageDialog.activeAchievement on "GuiManager", once the dialog switcher is in the scene.
    std::function<bool()> activeAchievement;

    void StartMe();
    void Forward(float force);
    void Turn(float force);
    // The desktop and gamepad handbrake, only while driving; sent on changes only, so it never
    // releases a hold that Reset put on.
    void Handbrake(bool on);
    void ResetView(bool b);
    void RotateView(float x, float y);
    void ShowMap(bool b);
    void Breaks();
    void Reset(bool turn);
    void Action() {}

private:
    bool m_handbrakeHeld = false;
};
