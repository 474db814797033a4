/*
 * Maps the pointer's x to a value, and the value back to the fill and handle positions. Presses
 * and drags both end in setValue(), which limits, rounds and reports.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

UiSlider::UiSlider(std::string name) : UiElement(std::move(name)) {
    raycastTarget = true;
    color = {0.25f, 0.27f, 0.3f, 0.9f};
}

void UiSlider::setValue(float v) {
    // The ends may be reversed, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // A drag that stays within one whole step reports nothing.
    if (v == value) return;
    value = v;
    if (onValueChanged) onValueChanged(value);
}

void UiSlider::paint(Gui& gui, const Rect& s, const glm::vec4& tint) {
    // Equal ends would divide by zero.
    float t = maxValue != minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
    gui.paintRect(s, color * tint);
    gui.paintRect({s.x, s.y, s.width * t, s.height}, fillColor * tint);
    float hw = std::max(4.0f, s.height * 0.5f);
    gui.paintRect({s.x + s.width * t - hw * 0.5f, s.y - 2.0f, hw, s.height + 4.0f}, handleColor * tint);
}

bool UiSlider::pointerDown(Gui& gui, const glm::vec2& p) {
    pointerDrag(gui, p, {0.0f, 0.0f});
    return true;
}

void UiSlider::pointerDrag(Gui&, const glm::vec2& p, const glm::vec2&) {
    const Rect& s = screenRect();
    if (s.width <= 0.0f) return;
    float t = std::clamp((p.x - s.x) / s.width, 0.0f, 1.0f);
    // Reversed ends work too: 10 to 0 at t 0.25 gives 7.5.
    setValue(minValue + (maxValue - minValue) * t);
}

}  // namespace engine::ui
