/*
 * Grants a showing while the stored count is below kShowings, and saves the raised count before
 * answering.
 */
#include "game/missions/TrackTutoCount.h"

#include "game/core/SettingsKeys.h"

bool TrackTutoCount::TakeShowing(engine::SettingsStore& store) {
    const int shown = SettingsKeys::tutorial.read(store);
    if (shown >= kShowings) return false;
    SettingsKeys::tutorial.write(store, shown + 1);
    store.save();
    return true;
}
