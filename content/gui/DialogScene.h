// Builds the dialog layer of a driving scene: "GuiManager" (ManageDialog) with its "Canvas" holding
// the briefing, win, lost, pause and mission-list screens on their "…Box" objects, each with its
// panel object (hidden), the low-frame-rate panel and the toast. The drift HUD ("CanvasDrift") is
// built by the car's layer. Also packages "Fade", "Achievement" and the win's coin effect "AddCoins". Deterministic.
#pragma once

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content {

class DialogScene {
public:
    // Returns the "GuiManager" object.
    static engine::Object& Build(engine::Scene& scene);
    static void RegisterAssets(engine::Engine& engine);
};

}  // namespace content
