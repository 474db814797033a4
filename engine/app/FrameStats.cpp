#include "engine/app/FrameStats.h"

#include "engine/base/JsonLine.h"

#include <algorithm>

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

void FrameStats::endFrame() {
    if (!m_enabled) return;
    m_frames.push_back(m_current);
    m_current = {};
}

FrameStats::Summary FrameStats::summary(FramePhase phase) const {
    Summary s;
    if (m_frames.empty()) return s;
    std::vector<double> v;
    v.reserve(m_frames.size());
    for (const auto& f : m_frames) v.push_back(f[static_cast<size_t>(phase)]);
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))]; };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.max = v.back();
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
