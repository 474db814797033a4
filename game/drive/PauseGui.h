// The pause dialog (on "PauseBox"): freezes the game (time scale 0, audio paused, Step 3 with the
// previous step kept in Config.LastStep) and resumes it; offers the steering control, quality,
// handedness, sound and music options, each stored and saved at once, and the restart, retry,
// garage and home buttons. Opens by itself when the window loses focus or the app is backgrounded.
#pragma once

#include "game/drive/ScreenLinks.h"

#include "game/ui/OptionsScreen.h"

#include "engine/scene/Component.h"

#include <string>

class PauseGui : public engine::Component {
public:
    static constexpr const char* kTextGhostOn = "幽灵车:开";
    static constexpr const char* kTextGhostOff = "幽灵车:关";
    static constexpr const char* kTextRecord = "录制自由行";
    static constexpr const char* kTextRecordStop = "停止录制";
    ScreenLinks links;
    // The full options, over the panel ("选项"); Back closes it before it resumes the game.
    OptionsScreen options;

    // What the panel shows.
    bool panelShown = false;
    std::string textQuality, textControl, textRespawn;
    bool btRetryingMission = false;
    int padSelected = 1;  // which control image shows its selected sprite: 0 tilt, 1 buttons, 2 wheel
    bool optLefthand = false;
    bool optSound = true;
    bool optMusic = true;
    float sliderQuality = 0.5f;  // 0..1

    // Pauses, or resumes when paused; ignored or audio-only in the phases that forbid a pause.
    void askForPause();
    void InitPauseDiag();

    // Buttons, slider and toggles.
    void onClick_Resume() { askForPause(); }
    void onClick_RetryingMission();
    void onClick_Retry();
    void onClick_Garage();
    void onClick_Home();
    void onClick_Quality(float v);
    void onClick_ControlGyro() { setPad(0); }
    void onClick_ControlButton() { setPad(1); }
    void onClick_ControlWheel() { setPad(2); }
    void onClickOptionLefthand(bool leftHand);
    void onClickOptionSound(bool on);
    void onClickOptionMusic(bool on);
    void onClick_Options();
    // The best run's ghost on or off (stored at once).
    void onClickGhost();
    // Free ride: starts a recording and drives on, or stops and keeps it.
    void onClickRecord();
    // Free ride: plays the recording just kept back over the paused drive; the panel waits under it.
    void onClickReplay();
    bool hiddenForReplay = false;
    // What the keys and pad do, one line for the foot of the panel.
    static std::string KeysLine(bool pad);

    // The application went to the background (or came back), or the window lost (or got) focus.
    void onApplicationPause(bool paused) override { applicationAway(paused, true); }
    void onApplicationFocus(bool focused) override { applicationAway(!focused, false); }

    // Draws the panel (in the virtual GUI space, with the skin) while it is up.
    void onGui() override;

private:
    void pause();
    void resume();
    void setPad(int mode);
    void leaveTo(const char* sceneName);
    void applicationAway(bool away, bool fromPause);
};
