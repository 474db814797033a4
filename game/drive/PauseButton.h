// The HUD's pause button, on an object of its own beside the controls layer: the pause dialog
// hides the whole layer, and the button must stay on screen over the dialog to resume with it.
// Made and fed by ManageGUI (where it goes, what a press does); up in steps 0, 1, 3 and 5.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/scene/Component.h"

#include <functional>
#include <string_view>

class PauseButton : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "PauseButton";

    // Screen pixels, origin top-left; empty: not drawn.
    std::function<ScreenRect()> rect;
    std::function<void()> onClick;

    static bool Shown();
    void onGui() override;
};
