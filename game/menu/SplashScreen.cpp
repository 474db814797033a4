#include "game/menu/SplashScreen.h"

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"

#include <algorithm>

namespace {

// A frame longer than this (the next scene's building stalls the loop) counts as this long, so the
// splash is not gone before the player had a look at it.
constexpr float kLongestFrameS = 0.25f;

}  // namespace

bool SplashScreen::SkipPressed(const engine::Input& in) {
    if (in.anyKeyDown()) return true;
    for (int b = 0; b < 3; ++b)
        if (in.mouseButtonDown(b)) return true;
    for (const engine::Touch& t : in.touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    for (int b = 0; b < static_cast<int>(engine::PadButton::Count); ++b)
        if (in.padButtonDown(static_cast<engine::PadButton>(b))) return true;
    return in.padTriggerDown(engine::PadAxis::TriggerLeft) || in.padTriggerDown(engine::PadAxis::TriggerRight);
}

float SplashScreen::Opacity(float age, float outAt) const {
    const float fade = std::clamp(fadeSeconds, 0.0f, showSeconds * 0.5f);
    if (fade <= 0.0f) return outAt >= 0.0f && age >= outAt ? 0.0f : 1.0f;
    float a = std::clamp(age / fade, 0.0f, 1.0f);
    if (outAt >= 0.0f) a = std::min(a, std::clamp(1.0f - (age - outAt) / fade, 0.0f, 1.0f));
    return a;
}

bool SplashScreen::handingOver() const { return m_load && m_load->allowActivation; }

void SplashScreen::onStart() {
    m_load = engine().scenes().loadAsync(nextScene);
    if (m_load) m_load->allowActivation = false;
    applyOpacity(Opacity(0.0f, -1.0f));
}

void SplashScreen::onUpdate() {
    m_age += std::min(engine().time().unscaledDeltaTime(), kLongestFrameS);
    if (!m_skipped && SkipPressed(engine().input())) m_skipped = true;
    // The picture goes only once the next one is ready to replace it; until then it stays up.
    const bool built = m_load && m_load->progress() >= 0.9f;
    const float fade = std::clamp(fadeSeconds, 0.0f, showSeconds * 0.5f);
    if (m_outAt < 0.0f && built) {
        // A skip cuts the fade: the player asked for the menu, not for a slower splash.
        if (m_skipped)
            m_outAt = m_age - fade;
        else if (m_age >= showSeconds - fade)
            m_outAt = m_age;
    }
    if (m_load && m_outAt >= 0.0f && m_age >= m_outAt + fade) m_load->allowActivation = true;
    applyOpacity(Opacity(m_age, m_outAt));
}

void SplashScreen::onDestroy() {
    // Torn down before it handed over (the game quit on the splash): the half-built scene goes too.
    if (m_load && !m_load->isDone() && !m_load->allowActivation) engine().scenes().cancelAsync();
}

void SplashScreen::applyOpacity(float opacity) {
    auto* canvas = object().getComponent<engine::ui::UiCanvas>();
    engine::ui::UiElement* panel = canvas ? canvas->find(fadedElement) : nullptr;
    if (!panel) return;
    for (const auto& child : panel->children()) child->color.w = opacity;
}
