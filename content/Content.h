// Registers the game's scenes and packaged assets with the engine. Deterministic: the same build
// registers the same things in the same order.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// The name of the scene a plain start opens, in a window or without one.
const char* firstSceneName(bool window);
void registerContent(engine::Engine& engine);

}  // namespace content
