/*
 * Feeds known frame times into the statistics and checks the summary against figures worked out
 * separately. The first test keeps its own copy of the samples, sorts it and reads the exact
 * median, 99th percentile and maximum from it. The second records two million frames and compares
 * heap use before and after. Both enable the statistics before recording and close each frame with
 * endFrame().
 */
#include "engine/app/FrameStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <random>
#include <vector>

namespace {

using engine::FramePhase;
using engine::FrameStats;

// The figures are checked against a sorted list of every frame, as the summary is defined.
TEST(FrameStats, QuantilesMatchTheExactOnesWithinOnePercent) {
    struct Case {
        const char* name;
        std::function<double(std::mt19937&)> draw;
    };
    const Case cases[] = {
        {"steady 16 ms with jitter", [](std::mt19937& r) { return std::normal_distribution<double>(16.0, 0.5)(r); }},
        {"mostly fast, rare hitches",
         [](std::mt19937& r) { return r() % 50 == 0 ? 120.0 + r() % 40 : 0.2 + (r() % 100) * 1e-3; }},
        {"microseconds", [](std::mt19937& r) { return std::uniform_real_distribution<double>(0.002, 0.02)(r); }},
        {"long tail", [](std::mt19937& r) { return std::exponential_distribution<double>(0.1)(r) + 0.05; }},
    };
    for (const Case& c : cases) {
        FrameStats stats;
        stats.setEnabled(true);
        std::mt19937 rng(7);
        std::vector<double> all;
        for (int i = 0; i < 20001; ++i) {
            const double ms = std::max(0.0, c.draw(rng));
            all.push_back(ms);
            stats.record(FramePhase::Physics, ms);
            stats.endFrame();
        }
        std::sort(all.begin(), all.end());
        // Nearest rank: of 20001 samples, q = 0.5 picks index 10000 and q = 0.99 picks 19800.
        // Adding 0.5 before the cast rounds to the nearest index instead of cutting down.
        auto exact = [&](double q) { return all[static_cast<size_t>(q * (all.size() - 1) + 0.5)]; };
        const FrameStats::Summary s = stats.summary(FramePhase::Physics);
        EXPECT_NEAR(s.median, exact(0.5), exact(0.5) * 0.01 + 1e-3) << c.name;
        EXPECT_NEAR(s.p99, exact(0.99), exact(0.99) * 0.01 + 1e-3) << c.name;
        EXPECT_DOUBLE_EQ(s.max, all.back()) << c.name;
        EXPECT_EQ(stats.frames(), all.size()) << c.name;
    }
}

// A bench run of days must not grow: two million frames cost no more heap than none.
TEST(FrameStats, ALongRunKeepsItsMemory) {
    FrameStats stats;
    stats.setEnabled(true);
    // Read after setEnabled(), so memory taken by enabling is not counted as growth.
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 2'000'000; ++i) {
        for (size_t p = 0; p < FrameStats::kPhases; ++p) stats.record(static_cast<FramePhase>(p), 0.01 * (i % 997));
        stats.endFrame();
    }
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + (64u << 10)) << "heap grew by " << (after - before) << " bytes";
    // The largest sample is 0.01 * 996 = 9.96, so this shows that the frames were really recorded.
    EXPECT_GT(stats.summary(FramePhase::Total).max, 9.0);
}

}  // namespace
