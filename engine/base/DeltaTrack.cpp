/*
 * Codes a track as a small header (channel count, one predictor byte per channel, frame count)
 * followed by one varint per value, frame by frame. Encoding subtracts predicted() from each value
 * and zigzags the error; decoding calls the same predicted() on the frames it has already rebuilt
 * and adds the error back. Both directions must therefore visit values in the same order and
 * predict from earlier frames only. Decoding returns an error at the first thing that does not
 * fit.
 */
#include "engine/base/DeltaTrack.h"

#include <fmt/format.h>

#include <limits>

namespace engine {
namespace {

// Low seven bits go first, and a set high bit means more bytes follow: 300 becomes 0xAC 0x02.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Folds the sign into the lowest bit so that small errors of either sign stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

struct Reader {
    std::span<const std::uint8_t> in;
    std::size_t at = 0;
    bool ok = true;
    // Fails when the input ends inside a number or the tenth byte still asks for another. ok then
    // stays false, so a caller may test it after the read.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= in.size()) break;
            const std::uint8_t b = in[at++];
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
};

}  // namespace

void DeltaTrack::append(std::span<const std::int32_t> frame) {
    if (frame.size() != m_predict.size() || m_predict.empty()) return;
    m_values.insert(m_values.end(), frame.begin(), frame.end());
}

// Reads only frames before f, which lets decode() call it on a half-filled track.
std::int64_t DeltaTrack::predicted(std::size_t f, std::size_t c) const {
    const std::size_t n = m_predict.size();
    switch (m_predict[c]) {
        case Predict::None:
            return 0;
        case Predict::Previous:
            return f >= 1 ? m_values[(f - 1) * n + c] : 0;
        case Predict::Linear:
            // Widened to 64 bits because doubling an int32 can overflow. After 10 and 14 the line
            // predicts 18.
            if (f >= 2) return 2 * static_cast<std::int64_t>(m_values[(f - 1) * n + c]) - m_values[(f - 2) * n + c];
            return f >= 1 ? m_values[(f - 1) * n + c] : 0;
    }
    return 0;
}

std::vector<std::uint8_t> DeltaTrack::encode() const {
    std::vector<std::uint8_t> out;
    out.reserve(16 + m_values.size() * 2);
    putVarint(out, m_predict.size());
    for (Predict p : m_predict) out.push_back(static_cast<std::uint8_t>(p));
    const std::size_t count = frames();
    putVarint(out, count);
    for (std::size_t f = 0; f < count; ++f) {
        for (std::size_t c = 0; c < m_predict.size(); ++c) {
            putVarint(out, zigzag(m_values[f * m_predict.size() + c] - predicted(f, c)));
        }
    }
    return out;
}

Result<DeltaTrack> DeltaTrack::decode(std::span<const std::uint8_t> bytes, std::size_t maxFrames, std::size_t maxChannels) {
    Reader r{bytes};
    const std::uint64_t channels = r.varint();
    if (!r.ok || channels == 0 || channels > maxChannels || r.at + channels > bytes.size()) {
        return Error{1, fmt::format("track: bad channel count {}", channels)};
    }
    std::vector<Predict> predict;
    predict.reserve(channels);
    for (std::uint64_t c = 0; c < channels; ++c) {
        const std::uint8_t p = bytes[r.at++];
        if (p > static_cast<std::uint8_t>(Predict::Linear)) return Error{1, fmt::format("track: unknown predictor {}", p)};
        predict.push_back(static_cast<Predict>(p));
    }
    const std::uint64_t count = r.varint();
    // Each value takes at least one byte: a count the input cannot hold is a damaged header.
    if (!r.ok || count > maxFrames || count * channels > bytes.size() - r.at) {
        return Error{1, fmt::format("track: bad frame count {}", count)};
    }
    DeltaTrack t(std::move(predict));
    // Sized up front because predicted() and the store below index straight into it.
    t.m_values.resize(count * channels);
    for (std::size_t f = 0; f < count; ++f) {
        for (std::size_t c = 0; c < channels; ++c) {
            const std::int64_t v = t.predicted(f, c) + unzigzag(r.varint());
            // A failed read returns 0, which would pass for a perfect prediction, so ok is tested
            // before the value is stored.
            if (!r.ok) return Error{1, fmt::format("track: truncated at frame {}", f)};
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                return Error{1, fmt::format("track: value out of range at frame {}", f)};
            }
            t.m_values[f * channels + c] = static_cast<std::int32_t>(v);
        }
    }
    if (r.at != bytes.size()) return Error{1, fmt::format("track: {} bytes after the last frame", bytes.size() - r.at)};
    return t;
}

}  // namespace engine
