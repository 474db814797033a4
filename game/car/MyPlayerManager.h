// The player car's manager in the driving scene: resets the scene's part of Config, picks the input
// path (touch when the engine runs in touch mode, else keyboard, mouse and gamepad), shows the
// steering control of the pad mode, feeds the input every frame, routes the Back key by
// Config.Step and opens the pause dialog when the application goes to the background.
#pragma once

#include "engine/scene/Component.h"

#include <functional>

class CarPhysics;
class InputClavier;
class InputTactil;
class CarHud;
class PlayerMove;

class MyPlayerManager : public engine::Component {
public:
    InputClavier* inClavier = nullptr;
    InputTactil* inTactil = nullptr;
    PlayerMove* playerMove = nullptr;
    CarPhysics* carPhysics = nullptr;
    engine::Handle<CarHud> pauseMenu;  // the driving screen, which opens the pause dialog
    // The mission manager's Back-key answers (abort, close the win screen, hide the list) and the
    // low-frame-rate refusal, hooked up by those components once they are in the scene.
    std::function<void()> onClickAbortMission;
    std::function<void()> onClickWinEndMission;
    std::function<void()> onClickMissionsHide;
    std::function<void()> onClickFpsNo;

    bool touchPath() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onApplicationPause(bool isPause) override;
};
