#include "game/ui/Toast.h"

#include "game/core/Config.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Gui.h"

#include <algorithm>

void Toast::onCreate() {
    Config.myToast = handle<Toast>();
    // Whatever scene is up, the player learns that progress is not on disk yet (it is retried).
    engine().setSaveFailedHandler([toast = handle<Toast>()] {
        if (Toast* t = toast.get()) t->showToast(kSaveFailed);
    });
    count = 0.0f;
    object().setActive(false);
    // The first notice of a run whose store was damaged: the player should know why a little of
    // the latest progress may be missing.
    if (engine().store().takeRestoredNotice()) showToast(kStoreRestored);
}

bool Toast::shown() const { return object().activeSelf() && count > 0.0f; }

void Toast::showToast(std::string_view msg) {
    if (msg.empty()) return;
    toastText = std::string(msg);
    count = kShowS;
    object().setActive(true);
}

void Toast::onUpdate() {
    if (count <= 0.0f) return;
    count -= engine().time().deltaTime();
    if (count > 0.0f) return;
    count = 0.0f;
    object().setActive(false);
}

engine::ui::Rect Toast::Box(glm::vec2 v, float textWidth) {
    const float w = std::clamp(textWidth + 48.0f, 160.0f, v.x - 2.0f * 96.0f);
    return {(v.x - w) * 0.5f, v.y - 160.0f, w, 40.0f};
}

void Toast::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || count <= 0.0f || toastText.empty()) return;
    // Over every dialog: a notice from the garage or a dialog must be readable.
    const glm::vec2 v = ScreenPainter::Begin(*gui, 0);
    // Fades in and out over its first and last quarter second.
    const float fade = std::clamp(std::min(count, kShowS - count) / 0.25f, 0.0f, 1.0f);
    gui->color = glm::vec4(1, 1, 1, fade);
    const engine::ui::Rect box = Box(v, gui->textSize(toastText, "ToastText").x);
    ScreenPainter::Frame(*gui, box, "ToastBox", 18.0f);
    ScreenPainter::Label(*gui, box, toastText, "ToastText");
    gui->color = glm::vec4(1.0f);
}
