// A clickable canvas image: click handlers run when the pointer is released inside after going
// down on it; it darkens while held. A UiImage that is a raycast target.
#pragma once

#include "engine/ui/UiImage.h"

#include <functional>
#include <vector>

namespace engine::ui {

class UiButton : public UiImage {
public:
    explicit UiButton(std::string name = {}, render::TexturePtr sprite = nullptr);
    bool interactable = true;
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    std::vector<std::function<void()>> onClick;
    int clicks() const { return m_clicks; }

    void paint(Gui& gui, const Rect& screen, const glm::vec4& tint) override;
    bool pointerDown(Gui& gui, const glm::vec2& p) override;
    void pointerUp(Gui& gui, const glm::vec2& p, bool inside) override;

private:
    int m_clicks = 0;
};

}  // namespace engine::ui
