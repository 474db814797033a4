// An image on a canvas: a sprite (null: plain colour), tinted by its colour, with a fill amount
// that reveals it horizontally (from the left), vertically (from the bottom) or radially (clockwise
// from the top) — gauges and timers. A UiElement.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/UiElement.h"

namespace engine::ui {

class UiImage : public UiElement {
public:
    explicit UiImage(std::string name = {}, render::TexturePtr sprite = nullptr)
        : UiElement(std::move(name)), sprite(std::move(sprite)) {}
    render::TexturePtr sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // 0..1
    bool fillClockwise = true;
    float rotationDeg = 0.0f;  // about its centre, counter-clockwise on screen (a spinning gauge, an arrow)
    void paint(Gui& gui, const Rect& screen, const glm::vec4& tint) override;
};

}  // namespace engine::ui
