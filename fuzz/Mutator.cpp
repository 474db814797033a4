/*
 * Makes a variant of an input by small random edits to a copy: mutate picks how many and trims the
 * result, once picks the kind of edit and applies it in place. Every choice draws from the one
 * generator, so adding, dropping or reordering a draw changes all later inputs for a given seed.
 */
#include "fuzz/Mutator.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

// Values that sit on the edges parsers get wrong: signs, sizes, powers of two, text digits.
constexpr std::uint8_t kBytes[] = {0x00, 0x01, 0x7f, 0x80, 0xff, '0', '9', '-', '.', ' ', '\n', '#', 'e'};
constexpr std::uint32_t kInts[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff, 0x10000,
                                   0x7fffffff, 0x80000000u, 0xffffffffu, 44100, 48000, 4096, 4097};

}  // namespace

Bytes Mutator::mutate(const Bytes& in, const Bytes& other) {
    Bytes b = in;
    const int n = 1 + static_cast<int>(below(4));
    for (int i = 0; i < n; ++i) once(b, other);
    if (b.size() > m_maxSize) b.resize(m_maxSize);
    return b;
}

void Mutator::once(Bytes& b, const Bytes& other) {
    // An index into b; extra = 1 also allows the end, which suits an insertion or a cut but not a
    // read.
    const auto pos = [&](std::size_t extra = 0) { return static_cast<std::size_t>(below(static_cast<std::uint32_t>(b.size() + extra))); };
    // An empty b can only take case 0, since the other edits need a byte to work on.
    switch (below(b.empty() ? 1 : 9)) {
        case 0: {  // insert a run of one byte
            const std::size_t at = pos(1), len = 1 + below(16);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), len, kBytes[below(sizeof kBytes)]);
            break;
        }
        case 1: b[pos()] ^= static_cast<std::uint8_t>(1u << below(8)); break;
        case 2: b[pos()] = kBytes[below(sizeof kBytes)]; break;
        case 3: b[pos()] = static_cast<std::uint8_t>(m_rng()); break;
        case 4: {  // an interesting integer, either byte order
            std::uint32_t v = kInts[below(sizeof kInts / sizeof kInts[0])];
            if (below(2)) v = __builtin_bswap32(v);
            const std::size_t width = std::size_t{1} << below(3);
            if (b.size() < width) break;
            // The + 1 lets the value end on the last byte: 10 bytes and width 4 give offsets 0 to
            // 6.
            std::memcpy(b.data() + below(static_cast<std::uint32_t>(b.size() - width + 1)), &v, width);
            break;
        }
        case 5: {  // delete a run
            // The run stops at the end of b: with 10 bytes and at = 7, len is at most 3.
            const std::size_t at = pos(), len = std::min<std::size_t>(b.size() - at, 1 + below(64));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
            break;
        }
        case 6: {  // repeat a run
            const std::size_t at = pos(), len = std::min<std::size_t>(b.size() - at, 1 + below(64));
            // Copied out first, because insert must not be given a range of the vector it is
            // growing.
            const Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(pos(1)), run.begin(), run.end());
            break;
        }
        case 7: {  // splice: our head, the other's tail
            if (other.empty()) break;
            const std::size_t cut = pos(1), from = below(static_cast<std::uint32_t>(other.size()));
            b.resize(cut);
            b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        // The new length is below the old one, so at least one byte goes, and possibly all.
        default: b.resize(pos()); break;  // truncate
    }
}

}  // namespace fuzz
