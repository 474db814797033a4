// How many runs have shown the drift-track hint ("tutorial" in the store): the hint shows on the
// first two runs. Counting a showing writes the count and saves at once, so a crash or a quit
// right after the hint does not show it a third time. Called by the hint overlay of the track.
#pragma once

#include "engine/store/SettingsStore.h"

class TrackTutoCount {
public:
    static constexpr int kShowings = 2;
    // True when this run shows the hint; the showing is then counted and saved.
    static bool TakeShowing(engine::SettingsStore& store);
};
