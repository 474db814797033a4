// The scene "Splash" a windowed start opens with: a backdrop, the game's logo and title, the age
// badge and the legal notice (LogoManager fills those), held by SplashScreen while the menu
// builds behind it, then the menu.
#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

class SplashScene {
public:
    static constexpr const char* kName = "Splash";
    static void Register(engine::Engine& engine);
    static void Build(engine::Scene& scene);
};

}  // namespace content
