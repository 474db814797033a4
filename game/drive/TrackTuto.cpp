/*
 * Fades a hint overlay in and destroys it again. onStart removes it at once if TrackTutoCount
 * grants no showing, and otherwise sets a timer; onUpdate removes it early or advances the fade.
 */
#include "game/drive/TrackTuto.h"

#include "game/core/Config.h"
#include "game/missions/TrackTutoCount.h"
#include "game/drive/ManageDialog.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiElement.h"

void TrackTuto::onStart() {
    if (ManageDialog* d = ManageDialog::Of(scene())) myDialogs = d->handle<ManageDialog>();
    if (!TrackTutoCount::TakeShowing(engine().store())) {
        Remove();
        return;
    }
    invoke("Remove", kShowS, [this] { Remove(); });
}

void TrackTuto::Remove() {
    // The timer, onStart and onUpdate can all end up here, so an object already destroyed is left
    // alone.
    if (!object().destroyed()) object().destroy();
}

void TrackTuto::onUpdate() {
    ManageDialog* d = myDialogs.get();
    if ((d && d->isShown(ManageDialog::kMissions)) || Config.Step == ConfigState::stepShowMissions ||
        Config.Step == ConfigState::stepPause) {
        Remove();
        return;
    }
    // The frame that crosses 1 still sets the opacity: the hint ends fully opaque.
    if (fade >= 1.0f) return;
    // fade climbs from -6 by 3 per second: it reaches 0 after 2 s and 1 a third of a second later.
    // The clamp below keeps the opacity at 0 until then.
    fade += 3.0f * engine().time().deltaTime();
    const float a = engine::mathf::clamp01(fade);
    for (engine::ui::UiElement* e : allR) {
        if (e) e->color.w = a;
    }
}
