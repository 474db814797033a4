/*
 * Draws a full-screen backdrop whose opacity follows the component's age, which onUpdate advances
 * until it destroys the object.
 */
#include "game/ui/Fade.h"

#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Gui.h"

#include <algorithm>

float Fade::Alpha(float t) {
    if (t < kInS) return std::clamp(t / kInS, 0.0f, 1.0f);
    if (t < kInS + kHoldS) return 1.0f;
    // At t = 0.8 this gives 1 - 0.2 / 0.4 = 0.5.
    return std::clamp(1.0f - (t - kInS - kHoldS) / kOutS, 0.0f, 1.0f);
}

void Fade::onUpdate() {
    age += engine().time().deltaTime();
    if (age >= kInS + kHoldS + kOutS) object().destroy();
}

void Fade::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    const glm::vec2 v = ScreenPainter::Begin(*gui, 0);
    gui->backgroundColor = glm::vec4(1, 1, 1, Alpha(age));
    gui->box({0, 0, v.x, v.y}, {}, "DialogBackdrop");
    // Resets the tint so the fade's alpha does not carry over.
    gui->backgroundColor = glm::vec4(1.0f);
}
