/*
 * Flips isOn when the pointer is released inside, and paints the result.
 */
#include "engine/ui/UiToggle.h"

namespace engine::ui {

UiToggle::UiToggle(std::string name) : UiElement(std::move(name)) {
    raycastTarget = true;
    color = {0.25f, 0.27f, 0.3f, 0.9f};
}

void UiToggle::paint(Gui& gui, const Rect& s, const glm::vec4& tint) {
    gui.paintRect(s, color * tint);
    if (!isOn) return;
    // A fifth of the shorter side: a 60 by 20 box gets a 52 by 12 mark.
    float inset = std::min(s.width, s.height) * 0.2f;
    gui.paintRect({s.x + inset, s.y + inset, s.width - 2 * inset, s.height - 2 * inset}, checkColor * tint);
}

void UiToggle::pointerUp(Gui&, const glm::vec2&, bool inside) {
    if (!inside || !interactable) return;
    isOn = !isOn;
    // Called after the flip.
    if (onValueChanged) onValueChanged(isOn);
}

}  // namespace engine::ui
