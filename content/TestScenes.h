// Small scenes for engine checks and demos: "Sandbox" (a few spinning objects and a heartbeat
// event every second) and "Stress" (10,000 objects with one component each).
#pragma once

namespace engine {
class Engine;
}

namespace content {

void registerTestScenes(engine::Engine& engine);

}  // namespace content
