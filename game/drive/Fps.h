// The low-frame-rate dialog: offers to drop the city to the low level for this run. Shown and
// hidden through the dialog switcher's low-frame-rate panel; its two buttons and the Back key call
// onClick_FpsIncreasePerf / onClick_FpsNo. Nothing opens it during play: no rate is measured.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

class ManageQuality;

class Fps : public engine::Component {
public:
    static constexpr const char* kTitle = "画面不流畅?";
    static constexpr const char* kText = "降低画质可以让游戏更流畅。";
    static constexpr const char* kTextIncrease = "降低画质";
    static constexpr const char* kTextNo = "不用了";

    float lastTime = 0.0f;
    int nbFPS = 0;
    float currentFPS = 0.0f;
    engine::Handle<ManageQuality> myQuality;
    int countLowFps = 0;

    void ShowCheckFpsDialog();
    void HideCheckFpsDialog();
    void onClick_FpsIncreasePerf();
    void onClick_FpsNo();

    void onStart() override;
    void onGui() override;

private:
    bool shown() const;
};
