// The HUD's pause button, on an object of its own beside the controls layer: the pause dialog
// hides the whole layer, and the button must stay on screen over the dialog to resume with it.
// Made and fed by ManageGUI (where it goes, what a press does); up in steps 0, 1, 3 and 5.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string_view>

class ReplayScreen;

class PauseButton : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "PauseButton";

    // Screen pixels, origin top-left; empty: not drawn.
    std::function<ScreenRect()> rect;
    std::function<void()> onClick;

    static bool Shown();
    void onGui() override;

private:
    // A replay over the paused drive has its own way back; the button would sit on its title.
    engine::Handle<ReplayScreen> m_replay;
    bool m_lookedForReplay = false;
};
