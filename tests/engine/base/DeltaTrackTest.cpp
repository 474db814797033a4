/*
 * Round-trips tracks of int32 frames through encode() and decode() and checks that nothing is
 * lost, that smooth data packs small and that damaged bytes are refused. One sample track with
 * difficult values serves both the exact round trip and, once altered, the damage cases.
 */
#include "engine/base/DeltaTrack.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using engine::DeltaTrack;
using P = DeltaTrack::Predict;

// Smooth motion, jumps, the int32 extremes and noise, on each kind of predictor.
DeltaTrack sample() {
    DeltaTrack t({P::Linear, P::Previous, P::None, P::Linear});
    std::mt19937 rng(7);
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    for (int f = 0; f < 500; ++f) {
        std::int32_t x = f * 1000 + f * f;  // accelerating
        std::int32_t y = f % 50 == 0 ? static_cast<std::int32_t>(rng()) : f;
        std::int32_t z = static_cast<std::int32_t>(rng() % 7) - 3;
        // A line through hi and then lo predicts 2 * lo - hi, about -6.4 billion, which is far
        // outside int32. The difference must still come back exactly.
        std::int32_t w = f % 2 ? lo : hi;  // the worst case for a line through two frames
        const std::int32_t frame[] = {x, y, z, w};
        t.append(frame);
    }
    return t;
}

TEST(DeltaTrack, RoundTripIsExactForEveryPredictorAndExtreme) {
    const DeltaTrack t = sample();
    auto back = DeltaTrack::decode(t.encode(), 1000);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back.value(), t);
    ASSERT_EQ(back.value().frames(), 500u);
    // Frame 499 is odd, so its last value is the lowest int32.
    EXPECT_EQ(back.value().frame(499)[3], std::numeric_limits<std::int32_t>::min());
}

TEST(DeltaTrack, SmoothMotionCostsAboutAByteAValue) {
    DeltaTrack t({P::Linear, P::Linear, P::Linear});
    for (int f = 0; f < 1000; ++f) {
        // A car at 30 m/s in mm per 20 ms step, turning gently.
        const std::int32_t frame[] = {f * 600, 1000 + (f % 3), static_cast<std::int32_t>(f * f / 4)};
        t.append(frame);
    }
    // The bound is 1.5 bytes a value: 4500 bytes for 3000 values that take 12000 as plain int32.
    EXPECT_LT(t.encode().size(), 3u * 1000u * 3u / 2u);
}

TEST(DeltaTrack, WrongSizedFramesAreNotStored) {
    DeltaTrack t({P::Previous, P::Previous});
    const std::int32_t three[] = {1, 2, 3};
    // Three values for a track of two channels: the frame is dropped whole, not cut to fit.
    t.append(three);
    EXPECT_EQ(t.frames(), 0u);
}

TEST(DeltaTrack, DamagedInputIsRefused) {
    const std::vector<std::uint8_t> good = sample().encode();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t maxFrames;
    };
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 3);
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    std::vector<std::uint8_t> badPredictor = good;
    badPredictor[1] = 9;
    std::vector<std::uint8_t> endless = good;
    endless.back() |= 0x80;  // a varint that never ends
    // Each entry spoils one thing. The track itself is intact in the 499 case and fails only
    // because it holds 500 frames.
    const Case cases[] = {
        {"empty", {}, 1000},
        {"cut short", cut, 1000},
        {"bytes after the end", longer, 1000},
        {"unknown predictor", badPredictor, 1000},
        {"varint past the end", endless, 1000},
        {"more frames than allowed", good, 499},
        {"count the bytes cannot hold", {1, 1, 0xff, 0xff, 0x03, 0}, 1u << 30},
    };
    for (const Case& c : cases) EXPECT_FALSE(DeltaTrack::decode(c.bytes, c.maxFrames)) << c.name;
}

}  // namespace
