// Per-phase frame timings (input, physics, update, render, GUI) for --bench, summarised as median,
// p99 and max in milliseconds. Each phase keeps a fixed histogram (buckets 1 % apart from 1 µs to
// 100 s), so a run of any length costs the same memory; quantiles are within 1 % of the exact ones.
// Owned by Engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

enum class FramePhase { Input,
                        Physics,
                        Update,
                        Render,
                        Gui,
                        Total,
                        Count };

class FrameStats {
public:
    static constexpr size_t kPhases = static_cast<size_t>(FramePhase::Count);
    static const char* phaseName(FramePhase p);

    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    void record(FramePhase phase, double ms);
    void endFrame();
    std::uint64_t frames() const { return m_frames; }

    struct Summary {
        double median = 0, p99 = 0, max = 0;
    };
    Summary summary(FramePhase phase) const;
    // {"input":{"median":..,"p99":..,"max":..}, ...}
    std::string json() const;

private:
    static constexpr double kMinMs = 1e-3;    // below: the first bucket
    static constexpr double kGrowth = 1.01;   // bucket width, relative
    static constexpr size_t kBuckets = 1852;  // log(1e8) / log(1.01): up to 100 s
    static size_t bucketOf(double ms);
    static double bucketValue(size_t bucket);

    struct Phase {
        std::array<std::uint64_t, kBuckets> counts{};
        double max = 0.0;
    };
    bool m_enabled = false;
    std::array<double, kPhases> m_current{};
    std::array<Phase, kPhases> m_phases{};
    std::uint64_t m_frames = 0;
};

}  // namespace engine
