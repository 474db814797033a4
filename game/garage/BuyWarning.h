// The unlock button's call for attention: three seconds after the panel appears, and every Hz
// seconds after, a short bounce plays (its clip "BuyWarning" at speed 1.5). Whoever draws the
// button scales it by scale(). Sits on the lock overlay of the garage.
#pragma once

#include "engine/scene/Component.h"

class BuyWarning : public engine::Component {
public:
    float Hz = 3.0f;                       // seconds between bounces
    static constexpr float kClipS = 0.6f;  // the bounce at speed 1
    static constexpr float kClipSpeed = 1.5f;

    void onStart() override;
    void onUpdate() override;
    void PlayAnim();
    bool playing() const { return m_playing; }
    // 1 at rest; a bounce swells the button to 1.15 and back twice, the second time smaller.
    float scale() const;

private:
    bool m_playing = false;
    float m_t = 0.0f;  // seconds of the clip
};
