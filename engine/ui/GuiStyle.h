// The look of one kind of GUI control: font size, text and background per state, alignment,
// padding and word wrap. Plain data held by a GuiSkin under its name ("button", "label", ...).
// Colours are 0..1 RGBA.
#pragma once

#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine::ui {

enum class TextAnchor { UpperLeft,
                        UpperCenter,
                        UpperRight,
                        MiddleLeft,
                        MiddleCenter,
                        MiddleRight,
                        LowerLeft,
                        LowerCenter,
                        LowerRight };

struct GuiStyleState {
    glm::vec4 textColor{1.0f};
    glm::vec4 backgroundColor{0.0f};  // drawn when there is no background image; alpha 0: nothing
    render::TexturePtr background;    // stretched over the control, tinted by backgroundColor's rgb
};

struct GuiStyle {
    std::string name;
    float fontSize = 16.0f;  // GUI units (scaled by the GUI matrix to pixels)
    GuiStyleState normal;
    GuiStyleState hover;     // pointer over it (mouse only)
    GuiStyleState active;    // held down
    GuiStyleState onNormal;  // a toggle that is on
    TextAnchor alignment = TextAnchor::UpperLeft;
    glm::vec4 padding{0.0f};  // left, right, top, bottom, GUI units
    bool wordWrap = false;
    bool clipping = true;  // text outside the rectangle is cut
};

}  // namespace engine::ui
