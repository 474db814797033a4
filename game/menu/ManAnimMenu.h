// The officer on the menu's lot: now and then (one menu in four) he takes a long phone call 2 s
// after the menu opens and goes back to waiting at 27 s, by cross-fading his pose animator's
// states. The rest of the time he stands idle. On the figure's object, beside its PoseAnimator.
#pragma once

#include "engine/scene/Component.h"

class ManAnimMenu : public engine::Component {
public:
    static constexpr const char* kPhone = "phonelong";
    static constexpr const char* kWaiting = "waiting";
    static constexpr float kPhoneAtS = 2.0f;
    static constexpr float kWaitingAtS = 27.0f;
    static constexpr float kFade = 0.03f;  // of the new state's length

    void onCreate() override;
    void AnimPhone();
    void AnimWaiting();
};
