// The calls the mission screens make into components that live elsewhere in the driving scene:
// the dialog switcher, the mission manager, the HUD layout and the quality manager. Whoever builds
// the scene (or the mission manager when it is created) fills them; an empty link does nothing.
// Each screen owns one copy; ScreenLinks::call keeps the call sites short.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

struct ScreenLinks {
    // Dialog switcher: shows a panel (hiding the others and the drift read-out) or hides it.
    std::function<void(bool)> showLoadingMission;
    std::function<void(bool)> showWin;
    std::function<void(bool)> showLost;
    std::function<void(bool)> showPause;
    std::function<void(bool)> showMissions;

    // Mission manager operations bound to the screens' buttons.
    std::function<void()> onClickLaunchMission;
    std::function<void()> onClickLoadingRefuelEnd;
    std::function<void()> onClickWinEndMission;
    std::function<void()> onClickRetryMission;
    std::function<void()> onClickLostEndRetry;
    std::function<void()> onClickLostEndAbort;
    std::function<void()> onClickAbortMission;
    std::function<void()> onClickRetryingMission;
    std::function<void()> onClickMissionsHide;
    // Plays the run just judged back on the replay screen; the result screen waits under it.
    std::function<void()> onClickReplay;
    // Picks the spot of that number (the first spot when none has it) and opens the briefing.
    std::function<void(int spotId, int initMissionId)> PreLaunchMission;

    // HUD layout: which steering controls are on screen, and the left- or right-handed layout.
    std::function<void(bool steerWheel, bool rightPad)> setSteeringControls;
    std::function<void()> UpdateLeftMode;
    // Quality manager: 0, 0.5 or 1.
    std::function<void(float level)> SetQuality;
    // Audio: plays one of the screen's sounds by name.
    std::function<void(std::string_view sound)> playSound;

    // Takes every operation of `o` that this one lacks.
    void fillEmptyFrom(const ScreenLinks& o) {
        auto take = [](auto& mine, const auto& theirs) {
            if (!mine) mine = theirs;
        };
        take(showLoadingMission, o.showLoadingMission);
        take(showWin, o.showWin);
        take(showLost, o.showLost);
        take(showPause, o.showPause);
        take(showMissions, o.showMissions);
        take(onClickLaunchMission, o.onClickLaunchMission);
        take(onClickLoadingRefuelEnd, o.onClickLoadingRefuelEnd);
        take(onClickWinEndMission, o.onClickWinEndMission);
        take(onClickRetryMission, o.onClickRetryMission);
        take(onClickLostEndRetry, o.onClickLostEndRetry);
        take(onClickLostEndAbort, o.onClickLostEndAbort);
        take(onClickAbortMission, o.onClickAbortMission);
        take(onClickRetryingMission, o.onClickRetryingMission);
        take(onClickMissionsHide, o.onClickMissionsHide);
        take(onClickReplay, o.onClickReplay);
        take(PreLaunchMission, o.PreLaunchMission);
        take(setSteeringControls, o.setSteeringControls);
        take(UpdateLeftMode, o.UpdateLeftMode);
        take(SetQuality, o.SetQuality);
        take(playSound, o.playSound);
    }

    template <class Fn, class... Args>
    static void call(const Fn& fn, Args&&... args) {
        if (fn) fn(std::forward<Args>(args)...);
    }
};
