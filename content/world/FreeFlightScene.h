// The open city "FreeFlight": rendering, physics and the named objects of the game, built in
// stages so that a background load moves its progress value; the city's data is made once per
// process. Also registers the eight course sceneries "mission/M1-prefab" ... "mission/M8-prefab".
#pragma once

#include <thread>

namespace engine {
class Engine;
class FileCache;
}  // namespace engine

namespace content::world {

void registerFreeFlightScene(engine::Engine& engine);

// For a start that goes straight to the city: makes its layout, merged geometry, renderers' meshes
// and map picture on a thread of its own while the window, the sound and the renderer open; the
// scene's stages then find them made, or wait for the rest. The thread joins when the handle goes.
std::jthread prepareCityAhead(const engine::FileCache& cache);

}  // namespace content::world
