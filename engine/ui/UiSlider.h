// A horizontal slider on a canvas: pressing or dragging sets value between minValue and maxValue
// from the pointer's x; onValueChanged hears every change. Drawn as track, fill and handle.
// A raycast target.
#pragma once

#include "engine/ui/UiElement.h"

#include <functional>

namespace engine::ui {

class UiSlider : public UiElement {
public:
    explicit UiSlider(std::string name = {});
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    glm::vec4 fillColor{0.2f, 0.6f, 1.0f, 1.0f};
    glm::vec4 handleColor{0.95f, 0.95f, 0.95f, 1.0f};
    std::function<void(float)> onValueChanged;

    void setValue(float v);
    void paint(Gui& gui, const Rect& screen, const glm::vec4& tint) override;
    bool pointerDown(Gui& gui, const glm::vec2& p) override;
    void pointerDrag(Gui& gui, const glm::vec2& p, const glm::vec2& delta) override;
};

}  // namespace engine::ui
