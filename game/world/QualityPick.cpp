/*
 * Times a fixed run of frames after a settling period, takes the median and lowers the quality
 * level once if it is too slow. onCreate notes a level given for the run, onStart decides whether
 * to measure at all, and onUpdate collects samples until decide stores the outcome.
 */
#include "game/world/QualityPick.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/world/ManageQuality.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"
#include "engine/base/Log.h"
#include "engine/scene/Object.h"

#include <algorithm>

void QualityPick::onCreate() {
    // ManageQuality applies and forgets a level given for the run before the first frame.
    m_levelForRun = ManageQuality::commandLineQuality.has_value();
}

void QualityPick::onStart() {
    engine::SettingsStore& store = engine().store();
    m_measuring = !m_levelForRun && !store.hasKey(SettingsKeys::quality.name) && SettingsKeys::qualitypicked.read(store) == 0 &&
        !engine().def().lockstep && Config.Quality > -1;
    if (m_measuring) m_frames.reserve(kMeasuredFrames);
}

void QualityPick::onUpdate() {
    if (!m_measuring || (engine().headless() && !measureInHeadless)) return;
    // The first 45 updates are dropped, so with 120 samples the decision falls on the 165th.
    if (++m_seen <= kSettleFrames) return;
    m_frames.push_back(engine().time().unscaledDeltaTime());
    if (static_cast<int>(m_frames.size()) >= kMeasuredFrames) decide();
}

void QualityPick::decide() {
    m_measuring = false;
    // The median keeps a few long hitches from deciding the level; a partial sort is enough to
    // place it. A median of 0.04 s is 25 fps, which picks low.
    std::nth_element(m_frames.begin(), m_frames.begin() + m_frames.size() / 2, m_frames.end());
    const float median = m_frames[m_frames.size() / 2];
    measuredFps = median > 0.0f ? 1.0f / median : 0.0f;
    m_frames.clear();
    m_frames.shrink_to_fit();

    engine::SettingsStore& store = engine().store();
    // The player may have chosen a level while the frames were timed: theirs stands.
    const bool chosen = store.hasKey(SettingsKeys::quality.name);
    const bool low = !chosen && measuredFps < kLowBelowFps;
    SettingsKeys::qualitypicked.write(store, 1);
    if (low) {
        // Config comes first, because SetQuality picks its triples by it.
        Config.Quality = -1;
        SettingsKeys::quality.write(store, -1);
        if (auto* q = object().getComponent<ManageQuality>()) q->SetQuality(0.0f);
    }
    store.save();
    engine::logf(engine::LogLevel::Info, "quality: the first run drew {:.0f} fps; {}", measuredFps,
                 low ? "the city starts at low from now on" : "the level stays as it is");
    engine().emit("quality_pick", engine::JsonLine().add("fps", measuredFps).add("low", low));
}
