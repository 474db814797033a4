// The low-frame-rate dialog: offers to drop the city to the low level for this run. The frame
// rate is counted each second of real (unscaled) time while the car drives in free ride; after
// kLowSeconds slow seconds in a row the dialog opens, at most once a run and on at most two runs of
// a device ("checklowfps"). Shown and hidden through the dialog switcher's low-frame-rate panel;
// its two buttons and the Back key call onClick_FpsIncreasePerf / onClick_FpsNo; closing it goes
// back to the Step that was showing.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

class ManageDialog;
class ManageQuality;

class Fps : public engine::Component {
public:
    static constexpr const char* kTitle = "画面不流畅?";
    static constexpr const char* kText = "降低画质可以让游戏更流畅。";
    static constexpr const char* kTextIncrease = "降低画质";
    static constexpr const char* kTextNo = "不用了";

    // Slow seconds in a row before the offer, and how many runs of a device may see it.
    static constexpr int kLowSeconds = 5;
    static constexpr int kRunsAsked = 2;

    float lastTime = 0.0f;
    int nbFPS = 0;
    float currentFPS = 0.0f;
    engine::Handle<ManageQuality> myQuality;
    int countLowFps = 0;
    // A headless run has nobody to answer, and the open dialog stops game time: off there unless
    // asked for (tests).
    bool checkInHeadless = false;

    void ShowCheckFpsDialog();
    void HideCheckFpsDialog();
    void onClick_FpsIncreasePerf();
    void onClick_FpsNo();

    void onStart() override;
    void onUpdate() override;
    void onGui() override;

private:
    ManageDialog* dialogs();
    bool shown();
    bool measuring() const;

    engine::Handle<ManageDialog> m_dialogs;
    bool m_asked = false;  // this run saw the offer
    int m_stepBefore = 0;
    bool m_controlsBefore = true;
};
