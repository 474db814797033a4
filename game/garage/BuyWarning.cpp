#include "game/garage/BuyWarning.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"

#include <algorithm>
#include <cmath>

void BuyWarning::onStart() {
    invokeRepeating("PlayAnim", 3.0f, std::max(Hz, 0.1f), [this] { PlayAnim(); });
}

void BuyWarning::PlayAnim() {
    m_playing = true;
    m_t = 0.0f;
}

void BuyWarning::onUpdate() {
    if (!m_playing) return;
    m_t += engine().time().deltaTime() * kClipSpeed;
    if (m_t >= kClipS) {
        m_playing = false;
        m_t = 0.0f;
    }
}

float BuyWarning::scale() const {
    if (!m_playing) return 1.0f;
    const float u = m_t / kClipS;  // 0..1
    const float bump = std::abs(std::sin(u * 2.0f * engine::mathf::kPi));
    return 1.0f + bump * (u < 0.5f ? 0.15f : 0.08f);
}
