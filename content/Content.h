// Registers the game's scenes and packaged assets with the engine. Deterministic: the same build
// registers the same things in the same order.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// The name of the scene a plain start opens.
const char* firstSceneName();
void registerContent(engine::Engine& engine);

}  // namespace content
