// The menu scene "menu" (also loaded as "Menu"): start-up, the camera on the showroom set
// "menu/Set", the menu music, the stand-in services the menu finds by name, and "Menu" with its
// panels (Menu46) and the credits on the about panel. Registers the menu's styles and set too.
#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

class MenuScene {
public:
    static constexpr const char* kName = "menu";
    static void Register(engine::Engine& engine);
    static void Build(engine::Scene& scene);
};

}  // namespace content
