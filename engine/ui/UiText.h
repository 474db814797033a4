// Text on a canvas: string, font size in canvas units, alignment in its rectangle, word wrap.
// A UiElement; its glyphs are registered with the GUI's font atlas when first drawn.
#pragma once

#include "engine/ui/UiElement.h"

namespace engine::ui {

class UiText : public UiElement {
public:
    explicit UiText(std::string name = {}, std::string text = {}) : UiElement(std::move(name)), text(std::move(text)) {}
    std::string text;
    float fontSize = 20.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wordWrap = false;
    // Canvas units to pixels, set by the canvas before painting.
    void paint(Gui& gui, const Rect& screen, const glm::vec4& tint) override;
    float pixelScale = 1.0f;
};

}  // namespace engine::ui
