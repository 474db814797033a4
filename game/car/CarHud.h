// What the player's car asks of the driving screen above it: the lights button's picture, the
// whole map, the pause dialog and where the on-screen controls were placed. The controls layer on
// "GuiControl" (ManageGUI) is the one; the car finds it by that name and keeps a handle.
#pragma once

#include "game/ui/ControlLayout.h"

#include "engine/scene/Component.h"

#include <string_view>

class CarHud : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "GuiControl";

    // The lights button shows the "lights off" picture when onoff, else the "on" one.
    virtual void RefreshBreakTexture(bool onoff) = 0;
    virtual void ShowWholeMap(bool show) = 0;
    // Opens the pause dialog as the pause button does.
    virtual void RequestPause() = 0;
    virtual const ControlLayout& ControlsLayout() const = 0;
};
