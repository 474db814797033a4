/*
 * Connects the player's input to the car and to the pause and back handling. onCreate puts the
 * shared Config into its starting state and publishes a handle to this component; onStart finds
 * the input path, PlayerMove and the HUD, and hides the steering controls the pad mode does not
 * use. Each frame one input path drives PlayerMove, then a lost gamepad, the pause key and the
 * back key are tried in that order, the first two ending the frame's handling when they act.
 */
#include "game/car/MyPlayerManager.h"

#include "game/car/CarPhysics.h"
#include "game/car/InputClavier.h"
#include "game/car/InputTactil.h"
#include "game/car/PlayerMove.h"
#include "game/core/BackKeyRoute.h"
#include "game/core/Config.h"
#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"
#include "game/core/StartUp.h"
#include "game/car/CarHud.h"
#include "game/ui/ControlLayout.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void MyPlayerManager::onCreate() {
    Config.Step = ConfigState::stepRotation;
    Config.showIntro = false;
    Config.winNbStar = 0;
    Config.PauseBecauseInterstitial = false;
    Config.comeFromOpengl = true;
    if (Config.muteAll) StartUp::PauseAllAudio(engine(), false);
    carPhysics = object().getComponent<CarPhysics>();
    // Published as a handle so other code can reach this component through Config without holding
    // a raw pointer.
    Config.MyPlayer = handle<MyPlayerManager>();
}

bool MyPlayerManager::touchPath() const { return engine().def().touch; }

void MyPlayerManager::onStart() {
    if (touchPath()) {
        inTactil = object().getComponent<InputTactil>();
        if (inTactil) inTactil->StartMe();
    } else {
        inClavier = object().getComponent<InputClavier>();
        if (inClavier) inClavier->StartMe();
    }
    playerMove = object().getComponent<PlayerMove>();
    if (playerMove) playerMove->StartMe();
    if (engine::Object* gui = scene().findIncludingInactive(CarHud::kObjectName)) {
        if (auto* hud = gui->getComponent<CarHud>()) pauseMenu = hud->handle<CarHud>();
    }

    engine::Object* steer = scene().findIncludingInactive(ControlLayout::kSteerPad);
    engine::Object* right = scene().findIncludingInactive(ControlLayout::kRightPad);
    // Mode 1 keeps the horizontal pad, mode 2 keeps the wheel, and mode 0 steers by tilt and hides
    // both.
    if (Config.PadMode == 2 && right) right->setActive(false);
    if (Config.PadMode == 1 && steer) steer->setActive(false);
    if (Config.PadMode == 0) {
        if (right) right->setActive(false);
        if (steer) steer->setActive(false);
    }
    // The whole controls layer starts switched off, along with the GUI flag; nothing in this class
    // turns them on again.
    if (engine::Object* all = Config.AllControl.get()) all->setActive(false);
    Config.showGUI = false;
}

void MyPlayerManager::onUpdate() {
    if (playerMove) {
        // A desktop with a touch screen: the pads answer while a finger is on the glass.
        if (inClavier && !inTactil && engine().input().touchSeen() && PlayerOptions::TouchControlsShown(engine())) {
            // Runs late, on the first touch seen, because onStart only set up the keyboard path. A
            // non-null inTactil then keeps StartMe from running again.
            inTactil = object().getComponent<InputTactil>();
            if (inTactil) inTactil->StartMe();
        }
        // Exactly one path may drive PlayerMove in a frame, otherwise the two would overwrite each
        // other's steering. On a desktop with both, the touch path wins only while the touch count
        // is above zero.
        if (inTactil && (touchPath() || !inClavier || engine().input().touchCount() > 0)) {
            inTactil->UpdateMe(*playerMove);
        } else if (inClavier) {
            inClavier->UpdateMe(*playerMove);
        }
    }
    const engine::Input& in = engine().input();
    const bool driving = Config.Step == ConfigState::stepRotation || Config.Step == ConfigState::stepInGame ||
        Config.Step == ConfigState::stepInGameButNotReady || Config.Step == ConfigState::stepIntroCam;
    // A pad pulled out mid-drive must not leave the car running with nobody at the wheel.
    if (in.gamepadChanged() && !in.gamepadConnected() && driving && pauseMenu) {
        pauseMenu->RequestPause();
        return;
    }
    // The pause key (Start on the pad) only pauses and resumes; it never aborts or leaves.
    if (InputBindings::Pressed(in, InputAction::Pause) &&
        (driving || Config.Step == ConfigState::stepPause) && pauseMenu) {
        pauseMenu->RequestPause();
        // Returning here keeps a key that serves as both pause and back from being answered twice
        // for one press.
        return;
    }
    // The pad's B leaves a dialog the way Escape does; while driving it is the player's to bind.
    const bool back = in.backPressed() || in.padButtonDown(engine::PadButton::Back) ||
        (!driving && in.padButtonDown(engine::PadButton::B));
    if (!back) return;
    // The callbacks stay empty until their owners hook them up, and calling an empty std::function
    // throws, so a back press before then does nothing.
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    // The answer depends on the step alone. Steps that map to Nothing swallow the press.
    switch (BackKeyRoute::forStep(Config.Step)) {
        case BackAction::LoadMenu: engine().scenes().load("menu"); break;
        case BackAction::Nothing: break;
        case BackAction::AbortMission: call(onClickAbortMission); break;
        case BackAction::WinEndMission: call(onClickWinEndMission); break;
        case BackAction::MissionsHide: call(onClickMissionsHide); break;
        case BackAction::FpsNo: call(onClickFpsNo); break;
        case BackAction::AskForPause:
            if (CarHud* hud = pauseMenu.get()) hud->RequestPause();
            break;
    }
}

void MyPlayerManager::onApplicationPause(bool isPause) {
    // Going to the background opens the pause dialog unless the game is already paused or the
    // interstitial flag excuses it. If the step is already stepPause, the audio call below runs
    // instead, on leaving and on returning alike.
    if (isPause && Config.Step != ConfigState::stepPause && pauseMenu && !Config.PauseBecauseInterstitial) {
        pauseMenu->RequestPause();
    } else if (Config.Step == ConfigState::stepPause) {
        StartUp::PauseAllAudio(engine(), true);
    }
    // The flag excuses a single call. Cleared on every path, it cannot suppress the pause the next
    // time the application goes to the background.
    Config.PauseBecauseInterstitial = false;
}
