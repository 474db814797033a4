// The open city "FreeFlight": rendering, physics and the named objects of the game, built in
// stages so that a background load moves its progress value; the city's data is made once per
// process. Also registers the eight course sceneries "mission/M1-prefab" ... "mission/M8-prefab".
#pragma once

namespace engine {
class Engine;
}

namespace content::world {

void registerFreeFlightScene(engine::Engine& engine);

}  // namespace content::world
