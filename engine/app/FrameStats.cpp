/*
 * Turns phase timings into quantiles without storing the frames: record() adds milliseconds to the
 * current frame's sums, endFrame() files each sum in its phase's logarithmic histogram and resets
 * it, and summary() walks the counts. A phase recorded several times in a frame counts as one
 * value, and one not recorded counts as 0 ms.
 */
#include "engine/app/FrameStats.h"

#include "engine/base/JsonLine.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* FrameStats::phaseName(FramePhase p) {
    switch (p) {
        case FramePhase::Input: return "input";
        case FramePhase::Physics: return "physics";
        case FramePhase::Update: return "update";
        case FramePhase::Render: return "render";
        case FramePhase::Gui: return "gui";
        case FramePhase::Total: return "total";
        case FramePhase::Count: break;
    }
    return "?";
}

void FrameStats::record(FramePhase phase, double ms) {
    if (m_enabled) m_current[static_cast<size_t>(phase)] += ms;
}

size_t FrameStats::bucketOf(double ms) {
    if (!(ms > kMinMs)) return 0;  // NaN too
    // 1 ms gives log(1000) / log(1.01) = 694.2, so bucket 694; times past 100 s land in the last
    // bucket.
    const double b = std::log(ms / kMinMs) / std::log(kGrowth);
    return std::min(kBuckets - 1, static_cast<size_t>(b));
}

double FrameStats::bucketValue(size_t bucket) {
    // The bucket's geometric middle: at most half a bucket (0.5 %) from any value in it.
    return kMinMs * std::pow(kGrowth, static_cast<double>(bucket) + 0.5);
}

void FrameStats::endFrame() {
    if (!m_enabled) return;
    for (size_t i = 0; i < kPhases; ++i) {
        Phase& p = m_phases[i];
        ++p.counts[bucketOf(m_current[i])];
        p.max = std::max(p.max, m_current[i]);
    }
    ++m_frames;
    m_current = {};
}

FrameStats::Summary FrameStats::summary(FramePhase phase) const {
    Summary s;
    if (m_frames == 0) return s;
    const Phase& p = m_phases[static_cast<size_t>(phase)];
    // The value of rank q * (n - 1), rounded, as a sorted list of every frame would give.
    auto at = [&](double q) {
        // Ranks count from 0: with 101 frames the median has rank 50 and p99 has rank 99.
        const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(m_frames - 1) + 0.5);
        std::uint64_t seen = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            seen += p.counts[b];
            // Capped at the true maximum, since a bucket's middle can lie above the values in it.
            if (seen > rank) return std::min(b == 0 ? 0.0 : bucketValue(b), p.max);
        }
        return p.max;
    };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.max = p.max;
    return s;
}

std::string FrameStats::json() const {
    JsonLine all;
    for (size_t i = 0; i < kPhases; ++i) {
        Summary s = summary(static_cast<FramePhase>(i));
        JsonLine one;
        one.add("median_ms", s.median).add("p99_ms", s.p99).add("max_ms", s.max);
        all.addRaw(phaseName(static_cast<FramePhase>(i)), one.str());
    }
    return all.str();
}

}  // namespace engine
