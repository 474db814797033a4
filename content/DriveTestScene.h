// "DriveTest": a flat test ground with a wall, the test police car, a keyboard driver (arrows or
// WASD, Space handbrake) and a per-step driving log on the run's JSON output ("drive" events:
// speed, sideways slip per wheel, drift flag, gear, rpm, inputs, position).
#pragma once

namespace engine {
class Engine;
}

namespace content {

void registerDriveTestScene(engine::Engine& engine);

}  // namespace content
