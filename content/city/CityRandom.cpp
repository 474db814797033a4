/*
 * Supplies repeatable randomness in two forms: a sequence that advances m_state with each draw,
 * and noise that depends only on position and seed, so it can be sampled in any order.
 */
#include "content/city/CityRandom.h"

#include <cmath>

namespace content::city {

std::uint64_t CityRandom::next() {
    // splitmix64: every state visits every value once, so no seed is a bad seed.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
float CityRandom::uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

// Both ends are included: 2 to 5 has span 4. An empty range returns lo without advancing the
// sequence.
int CityRandom::intRange(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(next() % span);
}

float CityRandom::lattice(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(z) * 0xD8163841u ^
        seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) * (2.0f / 16777215.0f) - 1.0f;
}

float CityRandom::valueNoise(float x, float z, float cell, std::uint32_t seed) {
    const float fx = x / cell, fz = z / cell;
    const float x0 = std::floor(fx), z0 = std::floor(fz);
    const int ix = static_cast<int>(x0), iz = static_cast<int>(z0);
    float tx = fx - x0, tz = fz - z0;
    // Smooths the blend so that the slope is zero at lattice points and no creases show between
    // cells.
    tx = tx * tx * (3.0f - 2.0f * tx);
    tz = tz * tz * (3.0f - 2.0f * tz);
    const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace content::city
