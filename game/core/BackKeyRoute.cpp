/*
 * Translates the scene's phase code into the action of the Back key, and an action into its
 * printable name, through two stateless switches.
 */
#include "game/core/BackKeyRoute.h"

#include "game/core/Config.h"

BackAction BackKeyRoute::forStep(int step) {
    switch (step) {
        case ConfigState::stepFin:
        case ConfigState::stepFinFailed:
        case ConfigState::stepRefuel: return BackAction::LoadMenu;
        case ConfigState::stepIntroCam: return BackAction::Nothing;
        case ConfigState::stepLoadingMission: return BackAction::AbortMission;
        case ConfigState::stepWinMission: return BackAction::WinEndMission;
        case ConfigState::stepShowMissions: return BackAction::MissionsHide;
        case ConfigState::stepPauseLowFps: return BackAction::FpsNo;
        // Phases without a case land here: stepInGame and stepPause, and also stepRotation,
        // stepSlowMotion, stepInGameButNotReady and any unknown number.
        default: return BackAction::AskForPause;
    }
}

const char* BackKeyRoute::name(BackAction action) {
    switch (action) {
        case BackAction::LoadMenu: return "LoadMenu";
        case BackAction::Nothing: return "Nothing";
        case BackAction::AbortMission: return "AbortMission";
        case BackAction::WinEndMission: return "WinEndMission";
        case BackAction::MissionsHide: return "MissionsHide";
        case BackAction::FpsNo: return "FpsNo";
        case BackAction::AskForPause: return "AskForPause";
    }
    // Reached only by a number cast to BackAction; without a default label, compilers can warn
    // about an enumerator left out above.
    return "?";
}
