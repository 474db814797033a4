/*
 * Turns drags in pixels into a scroll position in canvas units, kept within the content.
 */
#include "engine/ui/UiScrollView.h"

#include <algorithm>

namespace engine::ui {

UiScrollView::UiScrollView(std::string name) : UiElement(std::move(name)) {
    raycastTarget = true;
    color = {0.0f, 0.0f, 0.0f, 0.0f};
}

void UiScrollView::clampScroll() {
    const Rect& s = screenRect();
    // The floor of 1e-4 keeps a zero pixelScale from dividing by zero.
    float viewW = s.width / std::max(pixelScale, 1e-4f), viewH = s.height / std::max(pixelScale, 1e-4f);
    scrollPosition.x = horizontal ? std::clamp(scrollPosition.x, 0.0f, std::max(0.0f, contentSize.x - viewW)) : 0.0f;
    // Content shorter than the view gets a range of 0; 1000 units in a 400 unit view scroll to
    // 600.
    scrollPosition.y = vertical ? std::clamp(scrollPosition.y, 0.0f, std::max(0.0f, contentSize.y - viewH)) : 0.0f;
}

float UiScrollView::normalizedVertical() const {
    float viewH = screenRect().height / std::max(pixelScale, 1e-4f);
    float range = contentSize.y - viewH;
    return range > 0.0f ? scrollPosition.y / range : 0.0f;
}

void UiScrollView::paint(Gui& gui, const Rect& s, const glm::vec4& tint) { gui.paintRect(s, color * tint); }

void UiScrollView::pointerDrag(Gui&, const glm::vec2&, const glm::vec2& delta) {
    // Subtracted, so that childOffset(), its negative, moves with the pointer.
    scrollPosition -= delta / std::max(pixelScale, 1e-4f);
    clampScroll();
}

}  // namespace engine::ui
