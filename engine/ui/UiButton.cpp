/*
 * Adds press feedback and click counting to an image; a press captured in pointerDown ends in
 * pointerUp, which runs the handlers.
 */
#include "engine/ui/UiButton.h"

namespace engine::ui {

UiButton::UiButton(std::string name, render::TexturePtr sprite) : UiImage(std::move(name), std::move(sprite)) {
    raycastTarget = true;
}

void UiButton::paint(Gui& gui, const Rect& screen, const glm::vec4& tint) {
    glm::vec4 t = tint;
    if (pressed()) t *= pressedTint;
    if (!interactable) t.w *= 0.5f;
    UiImage::paint(gui, screen, t);
}

// Accepts the press even when not interactable, so the button still holds the pointer; pointerUp
// then ignores it.
bool UiButton::pointerDown(Gui&, const glm::vec2&) { return true; }

void UiButton::pointerUp(Gui&, const glm::vec2&, bool inside) {
    if (!inside || !interactable) return;
    ++m_clicks;
    // Copy: a handler may add handlers.
    auto handlers = onClick;
    for (auto& h : handlers)
        if (h) h();
}

}  // namespace engine::ui
