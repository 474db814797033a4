// Registers the GUI side of the game: the skin "MainGui", the packaged "Fade" and "Achievement",
// and the screens' test scenes. Called once by content before the first scene.
#pragma once

namespace engine {
class Engine;
}

namespace content {

void registerGuiContent(engine::Engine& engine);

}  // namespace content
