// Seeded mutations of byte strings for the fuzz driver: bit flips, interesting bytes and integers,
// inserted, deleted and repeated runs, and splices with other inputs. The same seed gives the same
// sequence, so a run can be repeated exactly.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

class Mutator {
public:
    explicit Mutator(std::uint64_t seed, std::size_t maxSize = 1u << 16) : m_rng(seed), m_maxSize(maxSize) {}
    // One to four mutations of `in`; `other` is a second input to splice from.
    Bytes mutate(const Bytes& in, const Bytes& other);
    std::uint32_t below(std::uint32_t n) { return n ? static_cast<std::uint32_t>(m_rng() % n) : 0; }

private:
    void once(Bytes& b, const Bytes& other);
    std::mt19937_64 m_rng;
    std::size_t m_maxSize;
};

}  // namespace fuzz
