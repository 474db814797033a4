/*
 * Recomputes the screen metrics when one of their inputs differs from those last applied. Each
 * frame beginFrame compares a fresh snapshot from Current with s_applied, and Apply renews that
 * snapshot, fills Config and sets the canvas scale. Until Config is initialised, beginFrame does
 * nothing.
 */
#include "game/core/ScreenWatcher.h"

#include "game/core/Config.h"
#include "game/core/PlayerOptions.h"
#include "game/core/ScreenMetrics.h"

#include "engine/app/Engine.h"
#include "engine/ui/Gui.h"

ScreenWatcher::Seen ScreenWatcher::s_applied;

// Must gather everything compute() is given; an input left out of Seen could change without
// triggering an update.
ScreenWatcher::Seen ScreenWatcher::Current(engine::Engine& eng) {
    const engine::Engine::Screen& s = eng.screen();
    return {s.width, s.height, s.dpi, PlayerOptions::TouchControlsShown(eng), PlayerOptions::UiScale(s.width, s.height)};
}

void ScreenWatcher::Apply(engine::Engine& eng) {
    s_applied = Current(eng);
    const ScreenMetrics m =
        ScreenMetrics::compute(s_applied.width, s_applied.height, s_applied.dpi, s_applied.touch, s_applied.uiScale);
    m.applyToConfig();
    if (auto* gui = eng.module<engine::ui::Gui>()) gui->canvasScale = m.uiScale;
}

void ScreenWatcher::beginFrame(engine::Engine& eng) {
    if (!Config.isInitailzed || Current(eng) == s_applied) return;
    Apply(eng);
}
