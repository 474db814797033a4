// The first run's quality level. The first time the city is shown in a window, a few seconds of
// frames are timed at the level it starts with; a machine that cannot hold kLowBelowFps there
// starts at low, now and on every later run. Measured once per device ("qualitypicked"); a level
// the player stored ("quality") is never overridden, nor a level given for the run on the command
// line. On the scene object "Fps", beside ManageQuality.
#pragma once

#include "engine/scene/Component.h"

#include <vector>

class QualityPick : public engine::Component {
public:
    // The first frames carry the start's uploads and shader builds: not the city's rate.
    static constexpr int kSettleFrames = 45;
    static constexpr int kMeasuredFrames = 120;
    // fps; the median frame below this starts the game at low (the low-frame-rate offer's 25,
    // with room for busier streets than the first seconds show).
    static constexpr float kLowBelowFps = 30.0f;

    // Headless frames are not timed (their clock is fixed) unless asked for (tests).
    bool measureInHeadless = false;
    // The median frame's rate once measured (0 before).
    float measuredFps = 0.0f;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void decide();

    bool m_levelForRun = false;
    bool m_measuring = false;
    int m_seen = 0;
    std::vector<float> m_frames;
};
