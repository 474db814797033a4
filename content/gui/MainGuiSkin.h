// The game's GUI skin "MainGui": every named style the game draws with (HUD buttons and labels,
// dialogs, mission list, stars, toast, credits) and their pictures painted in code. Registered on
// the engine's Gui before the first scene, so start-up finds it by name. Deterministic.
#pragma once

#include "engine/ui/GuiSkin.h"

namespace engine {
class Engine;
}

namespace content {

class MainGuiSkin {
public:
    static constexpr const char* kName = "MainGui";
    // The font sizes the styles use (virtual units); few, so the GUI bakes few sizes per screen.
    static constexpr float kSmall = 14.0f;
    static constexpr float kNormal = 18.0f;
    static constexpr float kTitle = 24.0f;
    static constexpr float kBig = 30.0f;

    static engine::ui::GuiSkinPtr Build();
    // A plain text style of one colour in every state, for skins that add to this one.
    static engine::ui::GuiStyle TextStyle(const char* name, float size, engine::ui::TextAnchor anchor,
                                          const glm::vec4& color);
    // Registers the skin on the engine's Gui (when the run has one).
    static void Register(engine::Engine& engine);
};

}  // namespace content
