// A track of frames of fixed-count integer channels (poses, states, counters), coded compactly and
// losslessly: each value is stored as the zigzag varint of its error from a per-channel predictor
// (none, the previous frame, or a straight line through the two previous). Smooth motion then
// costs about a byte a channel. Plain data; whoever records owns it.
#pragma once

#include "engine/base/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class DeltaTrack {
public:
    enum class Predict : std::uint8_t { None = 0,
                                        Previous = 1,
                                        Linear = 2 };

    DeltaTrack() = default;
    explicit DeltaTrack(std::vector<Predict> channels) : m_predict(std::move(channels)) {}

    std::size_t channels() const { return m_predict.size(); }
    std::size_t frames() const { return m_predict.empty() ? 0 : m_values.size() / m_predict.size(); }
    const std::vector<Predict>& predictors() const { return m_predict; }
    void reserve(std::size_t frames) { m_values.reserve(frames * m_predict.size()); }
    void clear() { m_values.clear(); }

    // A frame of exactly channels() values; a frame of another size is a caller's bug and dropped.
    void append(std::span<const std::int32_t> frame);
    std::span<const std::int32_t> frame(std::size_t i) const {
        return {m_values.data() + i * m_predict.size(), m_predict.size()};
    }

    std::vector<std::uint8_t> encode() const;
    // Refuses truncated or overlong input, unknown predictors, values outside int32 and more than
    // maxFrames frames or maxChannels channels.
    static Result<DeltaTrack> decode(std::span<const std::uint8_t> bytes, std::size_t maxFrames,
                                     std::size_t maxChannels = 256);

    bool operator==(const DeltaTrack&) const = default;

private:
    std::int64_t predicted(std::size_t frame, std::size_t channel) const;

    std::vector<Predict> m_predict;
    std::vector<std::int32_t> m_values;  // frame-major
};

}  // namespace engine
