/*
 * Draws the pause button while the drive is in a step that allows it and no replay is open, asking
 * the rect callback for its place each time and passing a press to onClick.
 */
#include "game/drive/PauseButton.h"

#include "game/core/Config.h"
#include "game/drive/ReplayScreen.h"
#include "game/ui/ControlLayout.h"
#include "game/ui/HudPainter.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

bool PauseButton::Shown() {
    switch (Config.Step) {
        case ConfigState::stepRotation:
        case ConfigState::stepInGame:
        case ConfigState::stepPause:
        case ConfigState::stepInGameButNotReady: return true;
        default: return false;
    }
}

void PauseButton::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || !rect || !Shown()) return;
    if (!m_lookedForReplay) {
        // Every component of the scene exists by its first frame of GUI; one look is enough.
        if (ReplayScreen* r = scene().findObjectOfType<ReplayScreen>(true)) m_replay = r->handle<ReplayScreen>();
        // Raised even when no replay screen was found, so a scene without one is not searched
        // again on each GUI pass.
        m_lookedForReplay = true;
    }
    if (const ReplayScreen* r = m_replay.get(); r && r->isOpen()) return;
    const ScreenRect r = rect();
    if (r.width <= 0.0f) return;
    HudPainter::Begin(*gui, HudPainter::kButtonDepth);
    // The button is drawn first and onClick tested after, so without a callback it still shows.
    if (ScreenPainter::IconButton(*gui, HudPainter::FromPixels(r), ControlLayout::kPause) && onClick) onClick();
}
