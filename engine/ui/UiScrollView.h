// Scrollable content behind a viewport: children are laid out in a content area of contentSize
// (canvas units) shifted by the scroll position, clipped to the view; dragging scrolls, limited to
// the content. A raycast target.
#pragma once

#include "engine/ui/UiElement.h"

namespace engine::ui {

class UiScrollView : public UiElement {
public:
    explicit UiScrollView(std::string name = {});
    glm::vec2 contentSize{0.0f, 1000.0f};  // canvas units
    bool horizontal = false;
    bool vertical = true;
    // Content scrolled by this much (canvas units, positive: content moved up/left).
    glm::vec2 scrollPosition{0.0f};
    float pixelScale = 1.0f;  // set by the canvas

    // 0..1 of the scrollable range (0 top).
    float normalizedVertical() const;
    void clampScroll();
    glm::vec2 childOffset() const override { return -scrollPosition; }
    bool clipsChildren() const override { return true; }
    void paint(Gui& gui, const Rect& screen, const glm::vec4& tint) override;
    bool pointerDown(Gui&, const glm::vec2&) override { return true; }
    void pointerDrag(Gui& gui, const glm::vec2& p, const glm::vec2& delta) override;
};

}  // namespace engine::ui
