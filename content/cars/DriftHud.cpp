#include "content/cars/DriftHud.h"

#include "game/car/AutoDesactive.h"
#include "game/car/DriftManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiStateAnimator.h"
#include "engine/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {
namespace {

using engine::ui::TextAnchor;
using engine::ui::UiElement;
using engine::ui::UiImage;
using engine::ui::UiText;

const glm::vec4 kYellow{1.0f, 0.85f, 0.1f, 1.0f};
const glm::vec4 kPanel{0.0f, 0.0f, 0.0f, 0.45f};

// Anchored at a fraction of the parent's width from the top, placed by offsets from there.
template <class T>
T& at(UiElement& parent, float anchorX, float x, float y, float w, float h, T* made) {
    made->anchorMin = made->anchorMax = {anchorX, 0.0f};
    made->offsetMin = {x, y};
    made->offsetMax = {x + w, y + h};
    (void)parent;
    return *made;
}

UiText& text(UiElement& parent, const char* name, float anchorX, float x, float y, float w, float h, float size,
             TextAnchor align = TextAnchor::MiddleCenter) {
    UiText& t = at(parent, anchorX, x, y, w, h, &parent.add<UiText>(name));
    t.fontSize = size;
    t.alignment = align;
    return t;
}

UiImage& image(UiElement& parent, const char* name, float anchorX, float x, float y, float w, float h,
               const glm::vec4& colour) {
    UiImage& i = at(parent, anchorX, x, y, w, h, &parent.add<UiImage>(name));
    i.color = colour;
    return i;
}

// The race panel's direction arrow: a white arrowhead pointing up (the HUD tints it), with a
// soft edge so it stays clean while it turns.
engine::render::TexturePtr arrowPicture() {
    static const engine::render::TexturePtr picture = [] {
        constexpr int n = 64;
        std::vector<std::uint8_t> rgba(static_cast<size_t>(n * n * 4), 0);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / n - 0.5f, v = (static_cast<float>(y) + 0.5f) / n;
                // Head: a triangle from the tip at the top to v 0.6; shaft below it.
                float inside = v < 0.6f ? (v - 0.05f) * 0.8f - std::abs(u) * 1.0f : 0.14f - std::abs(u);
                if (v > 0.95f) inside = std::min(inside, 0.95f - v);
                const float a = std::clamp(inside * 40.0f + 0.5f, 0.0f, 1.0f);
                auto* p = &rgba[static_cast<size_t>((y * n + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(a * 255.0f);
            }
        }
        return engine::render::Texture::fromRgba(n, n, std::move(rgba));
    }();
    return picture;
}

engine::Handle<engine::audio::AudioSource> sound(engine::Scene& scene, engine::Object& parent, const char* name,
                                                 const char* clip) {
    engine::Object& o = scene.createObject(name, &parent);
    auto& s = o.addComponent<engine::audio::AudioSource>();
    s.clip = engine::audio::SoundSynth::make(clip);
    s.volume = 0.7f;
    return s.handle<engine::audio::AudioSource>();
}

}  // namespace

engine::Object& buildDriftHud(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    engine::Object& o = scene.createObject(DriftManager::kObjectName);
    auto& canvas = o.addComponent<engine::ui::UiCanvas>();
    canvas.sortingOrder = 5;
    UiElement& root = canvas.root();
    auto& hud = o.addComponent<DriftManager>();

    // Free ride: the coin total, its gain in yellow smaller type beside it; top centre, clear of
    // the pause and garage buttons and the dashboard on the left and the map on the right.
    UiElement& free = root.add<UiElement>("FreeFlight");
    free.stretch();
    image(free, "CoinsBack", 0.5f, -115.0f, kCoinCounterBottom - 40.0f, 230.0f, 40.0f, kPanel);
    image(free, "CoinIcon", 0.5f, -107.0f, 20.0f, 24.0f, 24.0f, kYellow);
    hud.totalCoins = &text(free, "Coins", 0.5f, -75.0f, 12.0f, 110.0f, 40.0f, 28.0f, TextAnchor::MiddleLeft);
    hud.totalCoinsGain = &text(free, "CoinsGain", 0.5f, 33.0f, 16.0f, 80.0f, 32.0f, 24.0f * 0.75f, TextAnchor::MiddleLeft);
    hud.totalCoinsGain->color = kYellow;
    hud.FreeFlight = &free;

    // The gauge, multiplier and running points, top centre.
    UiElement& gauge = root.add<UiElement>("WheelAll");
    gauge.stretch();
    image(gauge, "WheelBack", 0.5f, -46.0f, 64.0f, 92.0f, 92.0f, kPanel);
    UiImage& wheel = image(gauge, "Wheel", 0.5f, -42.0f, 68.0f, 84.0f, 84.0f, kYellow);
    wheel.fillMethod = engine::ui::FillMethod::Radial360;
    wheel.fillAmount = 0.0f;
    hud.imgWheel = &wheel;
    hud.textFactor = &text(gauge, "Factor", 0.5f, -40.0f, 88.0f, 80.0f, 44.0f, 30.0f);
    hud.textFactor->animator().addState("Idle", {glm::vec4(1.0f), 1.0f, {0, 0}, 0.15f, ""});
    hud.textFactor->animator().addState("Pop", {kYellow, 1.6f, {0, 0}, 0.12f, "Idle"});
    hud.textPoint = &text(gauge, "Point", 0.5f, -150.0f, 160.0f, 300.0f, 50.0f, 40.0f);
    hud.canvasWheelAll = &gauge;

    // The end-of-drift score: grows yellow when banked, shakes down red when failed.
    UiText& end = text(root, "PointEnd", 0.5f, -200.0f, 210.0f, 400.0f, 60.0f, 46.0f);
    end.animator().addState("PointGood", {kYellow, 1.35f, {0.0f, -20.0f}, 0.3f, "Fade"});
    end.animator().addState("PointBad", {{1.0f, 0.2f, 0.15f, 1.0f}, 0.9f, {0.0f, 30.0f}, 0.3f, "Fade"});
    end.animator().addState("Fade", {{1.0f, 1.0f, 1.0f, 0.0f}, 1.0f, {0.0f, -40.0f}, 1.2f, ""});
    hud.textPointEnd = &end;
    engine::Object& endOff = scene.createObject("PointEnd", &o);
    auto& off = endOff.addComponent<AutoDesactive>();
    off.element = &end;
    hud.textPointEndOff = off.handle<AutoDesactive>();

    // The race panel of a drift-track mission, top right where the map is in free ride (a run
    // hides it): the pause button and the speed plate keep the top left.
    UiElement& race = root.add<UiElement>("Race");
    race.stretch();
    image(race, "RaceBack", 1.0f, -262.0f, 12.0f, 250.0f, 86.0f, kPanel);
    hud.raceDriftPointLeft = &text(race, "PointLeftCaption", 1.0f, -254.0f, 14.0f, 230.0f, 30.0f, 22.0f, TextAnchor::MiddleLeft);
    hud.raceDriftPointLeft->text = DriftManager::kCaptionLeft;
    hud.textPointTotalRace = &text(race, "PointTotal", 1.0f, -254.0f, 46.0f, 150.0f, 44.0f, 34.0f, TextAnchor::MiddleLeft);
    hud.textPointPercent = &text(race, "Percent", 1.0f, -104.0f, 50.0f, 86.0f, 36.0f, 24.0f, TextAnchor::MiddleLeft);
    hud.textPointPercent->color = kYellow;
    image(race, "TimeBack", 0.5f, -70.0f, 8.0f, 140.0f, 46.0f, kPanel);
    hud.textRaceTime = &text(race, "Time", 0.5f, -70.0f, 8.0f, 140.0f, 46.0f, 34.0f);
    hud.textRaceLap = &text(race, "Lap", 1.0f, -92.0f, 126.0f, 80.0f, 36.0f, 28.0f);
    // Under the points, left of the lap: the gap to the best run, shown only with its ghost.
    hud.textGhostGap = &text(race, "GhostGap", 1.0f, -254.0f, 126.0f, 150.0f, 36.0f, 28.0f, TextAnchor::MiddleLeft);
    hud.textGhostGap->active = false;
    UiElement& damage = race.add<UiElement>("CarDamage");
    damage.anchorMin = damage.anchorMax = {1.0f, 0.0f};
    damage.offsetMin = {-262.0f, 104.0f};
    damage.offsetMax = {-12.0f, 120.0f};
    damage.add<UiImage>("DamageBack").stretch().color = kPanel;
    UiImage& fill = damage.add<UiImage>("DamageFill");
    fill.stretch(2, 2, 2, 2);
    fill.color = {0.2f, 0.85f, 0.3f, 1.0f};
    hud.imgDamageFill = &fill;
    hud.carDamage = &damage;
    damage.active = false;
    // Beside the clock, where the gauge below never covers it.
    image(race, "RadarBack", 0.5f, 76.0f, 8.0f, 46.0f, 46.0f, kPanel);
    UiImage& radar = image(race, "Radar", 0.5f, 81.0f, 13.0f, 36.0f, 36.0f, kYellow);
    radar.sprite = arrowPicture();
    hud.myRadar = &radar;
    hud.Race = &race;

    UiImage& wrong = image(root, "WrongWay", 0.5f, -60.0f, 250.0f, 120.0f, 90.0f, {0.85f, 0.05f, 0.05f, 0.9f});
    text(wrong, "Mark", 0.0f, 0.0f, 0.0f, 120.0f, 90.0f, 70.0f).text = "!";
    hud.imgWrongWay = &wrong;

    hud.audioCoin = sound(scene, o, "AudioCoin", "coins");
    hud.audio4x = sound(scene, o, "Audio4x", "win");
    hud.audioDrift = sound(scene, o, "AudioDrift", "click");

    o.setActive(false);
    return o;
}

}  // namespace content
