// The layers the game's objects sit on, each numbered once here: what content puts on a layer and
// what a ray, a trigger or a camera looks for are written with the same names. Cameras cull the
// three scenery layers and the trees at their own distances; the far scenery is drawn by the far camera only.
#pragma once

#include <cstdint>
#include <initializer_list>

struct Layers {
    static constexpr int kGround = 0;          // terrain and road surface (the default layer)
    static constexpr int kWater = 4;           // water volumes and their exception zones
    static constexpr int kPlayer = 8;          // the player's car and its sensors
    static constexpr int kObstacle = 9;        // the test ground's wall
    static constexpr int kSmallScenery = 13;   // street furniture, course markers, signals
    static constexpr int kMediumScenery = 14;  // trees, props
    static constexpr int kLargeScenery = 15;   // buildings
    static constexpr int kFarScenery = 16;     // far mountains
    static constexpr int kTrees = 17;          // the city's trees, drawn out to the level's tree distance

    static constexpr std::uint32_t bit(int layer) { return 1u << layer; }
    static constexpr std::uint32_t mask(std::initializer_list<int> layers) {
        std::uint32_t m = 0;
        for (int l : layers) m |= bit(l);
        return m;
    }
};
