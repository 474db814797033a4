/*
 * Draws the drift, race and coin readouts and pays out free-ride drifts. CarPhysics pushes the
 * gauge, points and factor into the Update methods during a drift, while onUpdate animates the
 * coin total by itself. That animation keeps its stage in m_stepDrawCoins: 0 is idle, 1 waits and
 * 2 counts up from m_lastCoins to Config.COINS. Widgets are tested before use, so a scene may
 * leave some out.
 */
#include "game/car/DriftManager.h"

#include "game/car/AutoDesactive.h"
#include "game/core/Config.h"
#include "game/core/Wallet.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiStateAnimator.h"
#include "engine/ui/UiText.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace {
const glm::vec4 kWhite{1.0f};
const glm::vec4 kRed{1.0f, 0.15f, 0.1f, 1.0f};
const glm::vec4 kGapAhead{0.35f, 1.0f, 0.4f, 1.0f};
}  // namespace

bool DriftManager::live(const engine::Handle<engine::audio::AudioSource>& s) {
    return s && s->isActiveAndEnabled();
}

void DriftManager::onCreate() {
    ShowGauge(false);
    if (textPoint) textPoint->text.clear();
    if (textFactor) textFactor->text.clear();
    if (textPointEnd) textPointEnd->active = false;
    setCoinsText(std::floor(static_cast<double>(Config.COINS)), {});
    if (imgWrongWay) imgWrongWay->active = false;
    StopRace();
}

void DriftManager::ShowGauge(bool on) {
    if (canvasWheelAll) canvasWheelAll->active = on;
}

// The gauge can reach 1.2 but the fill stops at 1. From 1 on the wheel turns 500 degrees a second,
// with fmod keeping the angle within one turn; below 1 it holds its last angle.
void DriftManager::UpdateWheel(float delaydrift) {
    if (imgWheel) imgWheel->fillAmount = engine::mathf::clamp01(delaydrift);
    if (delaydrift >= 1.0f) wheelSpinDeg = std::fmod(wheelSpinDeg - 500.0f * engine().time().deltaTime(), 360.0f);
    if (imgWheel) imgWheel->rotationDeg = wheelSpinDeg;
}

void DriftManager::UpdatePoint(float point) {
    if (!textPoint) return;
    textPoint->text = point == 0.0f ? std::string() : fmt::format("{:.0f}", point);
}

void DriftManager::UpdateFactor(int factor) {
    if (textFactor) {
        textFactor->text = factor == 0 ? std::string() : fmt::format("{}X", factor);
        if (factor > 1 && isActiveAndEnabled()) textFactor->animator().play("Pop");
    }
    // Plays on each call with 4, so callers should report a factor only when it changes.
    if (factor == 4 && live(audio4x)) audio4x->play();
}

void DriftManager::UpdatePointEnd(bool ok) {
    if (textPointEndOff) textPointEndOff->SetAutoDesactivate(1.5f);
    if (!textPointEnd) return;
    textPointEnd->active = true;
    textPointEnd->text = textPoint ? textPoint->text : std::string();
    if (!live(audioDrift)) return;
    if (!ok) {
        textPointEnd->animator().play("PointBad");
    } else {
        textPointEnd->animator().play("PointGood");
        audioDrift->play();
    }
}

void DriftManager::UpdatePointFreeFlight(int point) {
    m_lastCoinsCount = 0.0f;
    // Taken before Wallet::Earn changes Config.COINS, as the count-up starts from the old total.
    m_lastCoins = static_cast<float>(Config.COINS);
    // Stored before anything else can happen: a killed game keeps the coins it showed.
    const int gain = Wallet::Earn(engine().store(), Wallet::FreeRideGain(point)).amount;
    setCoinsText(std::floor(static_cast<double>(m_lastCoins)), fmt::format("+{}", gain));
    m_stepDrawCoins = 1;
    // The report says the total is stored: it waits for the commit (a failed save is retried).
    engine::Engine& eng = engine();
    const int total = Config.COINS;
    // The callback may run later, so it holds copies of the numbers and a reference to the engine,
    // but not this HUD.
    eng.store().whenSaved([&eng, point, gain, total] {
        eng.emit("coins", engine::JsonLine().add("points", point).add("gain", gain).add("total", total));
    });
}

void DriftManager::onUpdate() {
    const float dt = engine().time().deltaTime();
    if (auto* arrow = dynamic_cast<engine::ui::UiImage*>(myRadar)) arrow->rotationDeg = radarAngleDeg;
    // The gain stays up for 1.3 s, then the count takes 1 / 1.8, about 0.56 s. Going from 100 to
    // 200 coins, 0.25 s into the count m_lastCoinsCount is 0.45 and 145 is shown.
    if (m_stepDrawCoins == 1) {
        m_lastCoinsCount += dt;
        if (m_lastCoinsCount > 1.3f) {
            m_lastCoinsCount = 0.0f;
            m_stepDrawCoins = 2;
            if (live(audioCoin)) audioCoin->play();
        }
    } else if (m_stepDrawCoins == 2 && m_lastCoins < static_cast<float>(Config.COINS)) {
        m_lastCoinsCount += dt * 1.8f;
        float shown = engine::mathf::lerp(m_lastCoins, static_cast<float>(Config.COINS), m_lastCoinsCount);
        if (m_lastCoinsCount >= 1.0f) {
            shown = static_cast<float>(Config.COINS);
            m_stepDrawCoins = 0;
        }
        setCoinsText(std::floor(static_cast<double>(shown)), {});
    }
}

void DriftManager::setCoinsText(double shown, const std::string& gain) {
    m_shown = static_cast<float>(shown);
    if (totalCoins) totalCoins->text = Utils::FormatSpaceNumber(shown);
    if (totalCoinsGain) {
        totalCoinsGain->text = gain;
        totalCoinsGain->active = !gain.empty();
        // Right after the total, as the one rich-text line would run on.
        if (totalCoins) {
            // Measured before the left edge moves, so the label keeps its width. The 0.56
            // estimates a character's width: five characters at font size 20 put the label 0.56 *
            // 20 * 5 + 6 = 62 from the total's left edge.
            const float w = totalCoinsGain->offsetMax.x - totalCoinsGain->offsetMin.x;
            totalCoinsGain->offsetMin.x = totalCoins->offsetMin.x +
                0.56f * totalCoins->fontSize * static_cast<float>(totalCoins->text.size()) + 6.0f;
            totalCoinsGain->offsetMax.x = totalCoinsGain->offsetMin.x + w;
        }
    }
}

// Expects the gain to be in Config.COINS already: with 1500 coins and a gain of 300 the count
// starts at 1200. It skips the waiting stage.
void DriftManager::ShowCoinsGain(int gain) {
    m_lastCoins = static_cast<float>(Config.COINS - std::max(0, gain));
    m_lastCoinsCount = 0.0f;
    setCoinsText(std::floor(static_cast<double>(m_lastCoins)), fmt::format("+{}", Utils::FormatSpaceNumber(gain)));
    m_stepDrawCoins = 2;
    if (live(audioCoin)) audioCoin->play();
}

void DriftManager::UpdateCoinsTotal() { setCoinsText(std::floor(static_cast<double>(Config.COINS)), {}); }

void DriftManager::UpdatePointTotalRace(int point, int percent) {
    if (textPointTotalRace) textPointTotalRace->text = std::to_string(point);
    if (percent <= 0) {
        if (raceDriftPointLeft) raceDriftPointLeft->text = kCaptionLeft;
        if (textPointPercent) textPointPercent->text.clear();
    } else {
        if (raceDriftPointLeft) raceDriftPointLeft->text = kCaptionGreat;
        if (textPointPercent) textPointPercent->text = fmt::format("+{}%", percent);
    }
}

void DriftManager::UpdateRaceTime(float t, bool forceWhite) {
    if (!textRaceTime) return;
    textRaceTime->text = Utils::FormatSeconds(t);
    if (forceWhite) {
        textRaceTime->color = kWhite;
    } else if (t < 20.0f) {
        // The parity flips every 0.67 s, which makes the last 20 seconds blink: 10.0 gives 15,
        // white, and 9.3 gives 14, red.
        const long n = std::lround(static_cast<double>(t) * 1.5);
        textRaceTime->color = (n % 2 != 0) ? kWhite : kRed;
    }
}

void DriftManager::UpdateRaceLap(int lap, int maxlap) {
    if (textRaceLap) textRaceLap->text = fmt::format("{}/{}", lap, maxlap);
}

void DriftManager::UpdateGhostGap(bool shown, int gap) {
    if (!textGhostGap) return;
    textGhostGap->active = shown;
    if (!shown) return;
    // The sign is written apart from the number, so an even gap reads +0 and takes the ahead
    // colour.
    textGhostGap->text = fmt::format("{}{}", gap >= 0 ? "+" : "-", std::abs(gap));
    textGhostGap->color = gap >= 0 ? kGapAhead : kRed;
}

// Despite its name, ok set to true shows the warning.
void DriftManager::UpdateWrongWay(bool ok) {
    if (imgWrongWay) imgWrongWay->active = ok;
}

void DriftManager::UpdateCarDamage(float p) {
    if (imgDamageFill) imgDamageFill->fillAmount = p;
}

void DriftManager::ShowCarDamage(bool yes) {
    if (carDamage) carDamage->active = yes;
}

void DriftManager::StartRace() {
    if (FreeFlight) FreeFlight->active = false;
    if (Race) Race->active = true;
}

// onCreate also calls this to set the free-ride layout. The total is redrawn because the coins may
// have changed during the race.
void DriftManager::StopRace() {
    if (FreeFlight) FreeFlight->active = true;
    if (Race) Race->active = false;
    UpdateCoinsTotal();
}
