// The packaged screen fade "Fade": the screen goes dark and comes back over one second of game
// time (the mission list makes one when a mission is picked), then the object removes itself.
#pragma once

#include "engine/scene/Component.h"

class Fade : public engine::Component {
public:
    static constexpr float kInS = 0.4f;
    static constexpr float kHoldS = 0.2f;
    static constexpr float kOutS = 0.4f;
    float age = 0.0f;

    // Darkness 0..1 at `age` seconds.
    static float Alpha(float age);

    void onUpdate() override;
    void onGui() override;
};
