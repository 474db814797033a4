// Fixed-seed generator for the city: the same seed gives the same numbers on every build and
// library version (no std distributions). Also hashes grid points for the terrain's noise.
// Owned by whoever builds a part of the city; cheap to copy.
#pragma once

#include <cstdint>

namespace content::city {

class CityRandom {
public:
    explicit CityRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    // [0, 1), 24 bits of precision.
    float uniform();
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    // [lo, hi] inclusive.
    int intRange(int lo, int hi);
    bool chance(float p) { return uniform() < p; }

    // Value in [-1, 1] for an integer lattice point, the same for the same arguments.
    static float lattice(int x, int z, std::uint32_t seed);
    // Smooth value noise in [-1, 1] with features about `cell` metres across.
    static float valueNoise(float x, float z, float cell, std::uint32_t seed);

private:
    std::uint64_t m_state;
};

}  // namespace content::city
