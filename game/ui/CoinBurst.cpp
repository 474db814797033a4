#include "game/ui/CoinBurst.h"

#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>

void CoinBurst::onUpdate() {
    age += engine().time().deltaTime();
    if (age >= kLifeS) object().destroy();
}

void CoinBurst::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    // Over the win card (same depth, drawn later), towards its coin total.
    const glm::vec2 v = ScreenPainter::Begin(*gui, 0);
    const glm::vec2 from{v.x * 0.5f + 160.0f, v.y * 0.5f - 20.0f};
    const glm::vec2 to{v.x * 0.5f - 260.0f, v.y * 0.5f + 125.0f};
    for (int i = 0; i < kCoins; ++i) {
        const float t = std::clamp((age - i * 0.06f) / (kLifeS - 0.35f), 0.0f, 1.0f);
        if (t <= 0.0f || t >= 1.0f) continue;
        // An arc: up first, then down into the total.
        const glm::vec2 p = from + (to - from) * t + glm::vec2(std::sin(i * 2.1f) * 30.0f * (1.0f - t), -120.0f * std::sin(t * 3.1415927f));
        const float side = 26.0f * (1.0f - 0.3f * t);
        gui->box({p.x - side * 0.5f, p.y - side * 0.5f, side, side}, {}, "Coin");
    }
}
