/*
 * Blends the element's colour, scale and shift from their values at play() to those of the chosen
 * state, while m_t runs from 0 to 1.
 */
#include "engine/ui/UiStateAnimator.h"

#include "engine/base/Log.h"
#include "engine/ui/UiElement.h"

#include <algorithm>

namespace engine::ui {

void UiStateAnimator::addState(std::string name, UiState state) { m_states[std::move(name)] = std::move(state); }

void UiStateAnimator::play(std::string_view name) {
    auto it = m_states.find(name);
    if (it == m_states.end()) {
        logf(LogLevel::Warning, "ui: element '{}' has no state '{}'", m_element.name, name);
        return;
    }
    // Starting from the element's present look lets play() interrupt a tween without a jump.
    m_from = {m_element.color, m_element.scale, m_element.shift, 0.0f, {}};
    m_to = it->second;
    m_current = it->first;
    m_t = m_to.duration > 0.0f ? 0.0f : 1.0f;
    if (m_t >= 1.0f) tick(0.0f);
}

void UiStateAnimator::tick(float dt) {
    if (m_current.empty()) return;
    bool wasRunning = m_t < 1.0f;
    if (m_to.duration > 0.0f)
        m_t = std::min(1.0f, m_t + dt / m_to.duration);
    else
        m_t = 1.0f;
    // Ease out: quick start, soft landing.
    float k = 1.0f - (1.0f - m_t) * (1.0f - m_t);
    // With m_t at 0.5, k is already 0.75.
    m_element.color = m_from.color + (m_to.color - m_from.color) * k;
    m_element.scale = m_from.scale + (m_to.scale - m_from.scale) * k;
    m_element.shift = m_from.shift + (m_to.shift - m_from.shift) * k;
    // wasRunning limits the hand-over to the finishing tick, so an unknown next is not logged
    // every frame.
    if (m_t >= 1.0f && wasRunning && !m_to.next.empty() && m_to.next != m_current) {
        // Copied because play() overwrites m_to.
        std::string next = m_to.next;
        play(next);
    }
}

}  // namespace engine::ui
