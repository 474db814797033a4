/*
 * Runs a timed celebration: three fireworks restart on a schedule while a card shows the coin
 * balance. onCreate queues the restarts and the final removal; each restart zeroes a burst age,
 * which onUpdate advances and onGui turns into size, spread and opacity. The close button and the
 * timeout both destroy the object, and onDestroy then has the scene's ManageDialog hide the
 * achievement.
 */
#include "game/drive/Achievement.h"

#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/ManageDialog.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <cmath>
#include <string>

void Achievement::onCreate() {
    // Keeps a handle that is already set, otherwise takes the child of that name, otherwise
    // creates an empty child.
    auto take = [this](engine::Handle<engine::Object>& h, const char* name) {
        if (h) return;
        engine::Object* o = object().child(name);
        if (!o) o = &scene().createObject(name, &object());
        h = o->handle();
    };
    take(Firework1, "Firework1");
    take(Firework2, "Firework2");
    take(Firework3, "Firework3");
    if (auto* sound = object().getComponent<engine::audio::AudioSource>()) sound->play();
    for (size_t i = 0; i < kRestartsS.size(); ++i) {
        invoke("Firework" + std::to_string(i), kRestartsS[i], [this, i] {
            // Handles are resolved when the timer fires, so a firework destroyed meanwhile reads
            // as null. The index cycles through the three: restart 4 replays Firework2.
            engine::Object* f[3] = {Firework1.get(), Firework2.get(), Firework3.get()};
            restart(f[i % 3]);
            m_burstAge[i % 3] = 0.0f;
        });
    }
    invoke("Remove", kLifeS, [this] { object().destroy(); });
}

void Achievement::restart(engine::Object* firework) {
    // Counted before the null check, so a restart with no object still counts.
    ++restarts;
    if (!firework) return;
    // Off and on again: an effect on it plays from its start.
    firework->setActive(false);
    firework->setActive(true);
}

void Achievement::onUpdate() {
    const float dt = engine().time().deltaTime();
    m_age += dt;
    for (float& a : m_burstAge) a += dt;
}

void Achievement::onClickRetour() { object().destroy(); }

void Achievement::onClickGarage() { engine().scenes().load("Garage"); }

void Achievement::onDestroy() {
    if (ManageDialog* d = ManageDialog::Of(scene())) d->hideAchievment();
}

void Achievement::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || object().destroyed()) return;
    using R = engine::ui::Rect;
    // Over every dialog, under nothing but the toast.
    const glm::vec2 v = ScreenPainter::Begin(*gui, 0);
    ScreenPainter::Backdrop(*gui, 0.45f);
    static constexpr const char* kStyles[3] = {"Firework1", "Firework2", "Firework3"};
    const glm::vec2 centres[3] = {{v.x * 0.25f, v.y * 0.32f}, {v.x * 0.75f, v.y * 0.28f}, {v.x * 0.5f, v.y * 0.2f}};
    for (int k = 0; k < 3; ++k) {
        // Runs from 0 to 1 over a burst's life; at 1 the burst is skipped, just as its opacity
        // reaches zero.
        const float t = m_burstAge[k] / kBurstS;
        if (t >= 1.0f) continue;
        gui->color = glm::vec4(1, 1, 1, 1.0f - t);
        for (int s = 0; s < 14; ++s) {
            // Fourteen sparks evenly spaced around the circle, with each burst turned by k radians
            // so the three do not look alike.
            const float a = s * 6.2831853f / 14.0f + k;
            // The square root makes the burst open fast and then slow down: radius 20 at the
            // start, 75 at a quarter of its life, 130 at the end.
            const float r = 20.0f + 110.0f * std::sqrt(t);
            // The t * 0.6 term is scaled by r as well, so the sparks sag more as they spread, by
            // about 78 units near the end.
            const glm::vec2 p = centres[k] + glm::vec2(std::cos(a), std::sin(a) + t * 0.6f) * r;
            const float side = 22.0f * (1.0f - 0.5f * t);
            gui->box({p.x - side * 0.5f, p.y - side * 0.5f, side, side}, {}, kStyles[k]);
        }
    }
    // Restores full opacity; otherwise the card would be drawn with the last burst's fade.
    gui->color = glm::vec4(1.0f);
    const R card{(v.x - 340) * 0.5f, v.y * 0.5f - 40, 340, 170};
    ScreenPainter::Frame(*gui, card, "DialogPanel", 18);
    // Swings between 0.94 and 1.06, roughly once a second.
    const float pulse = 1.0f + 0.06f * std::sin(m_age * 6.0f);
    gui->box(ScreenPainter::Scaled({card.x + (card.width - 110) * 0.5f, card.y - 70, 110, 110}, pulse), {}, "StarOn");
    gui->box({card.x + 70, card.y + 52, 40, 40}, {}, "Coin");
    ScreenPainter::Label(*gui, {card.x + 110, card.y + 44, card.width - 150, 56}, Utils::FormatSpaceNumber(Config.COINS), "AchievementTitle");
    if (ScreenPainter::IconButton(*gui, {card.x + 60, card.y + card.height - 66, 56, 56}, "ButtonClose")) {
        onClickRetour();
        // The object has just been told to go, so the garage button is not handled in the same
        // pass.
        return;
    }
    if (ScreenPainter::IconButton(*gui, {card.x + card.width - 116, card.y + card.height - 66, 56, 56}, "IconGarage")) {
        onClickGarage();
    }
}
