// An on/off switch on a canvas: a click flips isOn and calls onValueChanged; drawn as its
// background with the check mark colour filling an inset square when on. A raycast target.
#pragma once

#include "engine/ui/UiElement.h"

#include <functional>

namespace engine::ui {

class UiToggle : public UiElement {
public:
    explicit UiToggle(std::string name = {});
    bool isOn = false;
    bool interactable = true;
    glm::vec4 checkColor{0.2f, 0.6f, 1.0f, 1.0f};
    std::function<void(bool)> onValueChanged;

    void paint(Gui& gui, const Rect& screen, const glm::vec4& tint) override;
    bool pointerDown(Gui&, const glm::vec2&) override { return interactable; }
    void pointerUp(Gui& gui, const glm::vec2& p, bool inside) override;
};

}  // namespace engine::ui
