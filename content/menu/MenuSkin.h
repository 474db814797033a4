// The main menu's own styles, added to the game's skin "MainGui": the title, its caption, the big
// Play/Go button and the loading word. Built from the skin's own button pictures, so the menu
// looks like the rest of the game. Deterministic.
#pragma once

#include "engine/ui/GuiSkin.h"

namespace engine {
class Engine;
}

namespace content {

class MenuSkin {
public:
    static constexpr float kTitle = 40.0f;
    static void AddStyles(engine::ui::GuiSkin& skin);
    // Adds them to the registered "MainGui" of the engine's Gui, when the run has both.
    static void Register(engine::Engine& engine);
};

}  // namespace content
