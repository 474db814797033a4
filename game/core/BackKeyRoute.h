// What the Back (Escape) key does in each phase of the driving scene. Pure; MyPlayerManager acts
// on the answer every frame the key goes down.
#pragma once

enum class BackAction {
    LoadMenu,  // click sound, then the scene "menu"
    Nothing,
    AbortMission,   // ManageMission.onClickAbortMission
    WinEndMission,  // ManageMission.onClickWinEndMission
    MissionsHide,   // ManageMission.onClickMissionsHide
    FpsNo,          // the low-frame-rate dialog's refusal
    AskForPause,    // PauseGui.askForPause: pauses, or resumes when paused
};

class BackKeyRoute {
public:
    static BackAction forStep(int step);
    static const char* name(BackAction action);
};
