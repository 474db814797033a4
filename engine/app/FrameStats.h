// Per-phase frame timings (input, physics, update, render, GUI) for --bench: every frame's
// figures are kept and summarised as median, p99 and max in milliseconds. Owned by Engine.
#pragma once

#include <array>
#include <string>
#include <vector>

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
    size_t frames() const { return m_frames.size(); }

    struct Summary {
        double median = 0, p99 = 0, max = 0;
    };
    Summary summary(FramePhase phase) const;
    // {"input":{"median":..,"p99":..,"max":..}, ...}
    std::string json() const;

private:
    bool m_enabled = false;
    std::array<double, kPhases> m_current{};
    std::vector<std::array<double, kPhases>> m_frames;
};

}  // namespace engine
