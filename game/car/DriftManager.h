// The drift HUD on the canvas object "CanvasDrift": gauge, points and multiplier of the drift in
// progress, the end-of-drift score, the coin total with its roll-up, and the race panel of a
// drift-track mission. Turns each banked free-ride drift into coins (a tenth of its points),
// stored at once. Driven by CarPhysics and the drift-track mission; elements set by the scene.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine::audio {
class AudioSource;
}
namespace engine::ui {
class UiElement;
class UiImage;
class UiText;
}  // namespace engine::ui
class AutoDesactive;

class DriftManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "CanvasDrift";
    static constexpr const char* kCaptionLeft = "漂移点数！";
    static constexpr const char* kCaptionGreat = "漂移点 棒 !";

    // Scene data: elements of the canvas on this object (owned by it) and the sounds.
    engine::ui::UiElement* canvasWheelAll = nullptr;
    engine::ui::UiImage* imgWheel = nullptr;
    engine::ui::UiText* textFactor = nullptr;
    engine::ui::UiText* textPoint = nullptr;
    engine::ui::UiText* textPointEnd = nullptr;
    engine::Handle<AutoDesactive> textPointEndOff;
    engine::ui::UiText* textPointTotalRace = nullptr;
    engine::ui::UiText* textPointPercent = nullptr;
    engine::ui::UiText* textRaceTime = nullptr;
    engine::ui::UiText* textRaceLap = nullptr;
    engine::ui::UiText* textGhostGap = nullptr;  // the points ahead of (+) or behind (-) the best run
    engine::ui::UiText* totalCoins = nullptr;
    // The canvas text draws no markup: the yellow, smaller "+N" of a gain is its own element.
    engine::ui::UiText* totalCoinsGain = nullptr;
    engine::Handle<engine::audio::AudioSource> audioCoin;
    engine::Handle<engine::audio::AudioSource> audio4x;
    engine::Handle<engine::audio::AudioSource> audioDrift;  // the HUD's own sound: a banked drift
    engine::ui::UiElement* imgWrongWay = nullptr;
    engine::ui::UiElement* carDamage = nullptr;
    engine::ui::UiImage* imgDamageFill = nullptr;
    engine::ui::UiText* raceDriftPointLeft = nullptr;
    engine::ui::UiElement* myRadar = nullptr;
    engine::ui::UiElement* FreeFlight = nullptr;
    engine::ui::UiElement* Race = nullptr;

    // The gauge's spin while points score, degrees (the canvas image draws unrotated).
    float wheelSpinDeg = 0.0f;
    float radarAngleDeg = 0.0f;  // the direction arrow's turn, set by the mission

    void UpdateWheel(float delaydrift);
    void UpdatePoint(float point);
    void UpdateFactor(int factor);
    void UpdatePointEnd(bool ok);
    void UpdatePointFreeFlight(int point);
    void UpdateCoinsTotal();
    // Coins paid outside a drift (a bonus star): the gain shows beside the total and the total
    // counts up to Config.COINS at once, with the notice that announces them.
    void ShowCoinsGain(int gain);
    void UpdatePointTotalRace(int point, int percent);
    void UpdateRaceTime(float t, bool forceWhite);
    void UpdateRaceLap(int lap, int maxlap);
    // The gap to the best run's points at the same place on the course; hidden without a ghost.
    void UpdateGhostGap(bool shown, int gap);
    void UpdateWrongWay(bool ok);
    void UpdateCarDamage(float p);
    void ShowCarDamage(bool yes);
    void StartRace();
    void StopRace();
    void ShowGauge(bool on);

    int StepDrawCoins() const { return m_stepDrawCoins; }
    float ShownCoins() const { return m_shown; }

    void onCreate() override;
    void onUpdate() override;

private:
    static bool live(const engine::Handle<engine::audio::AudioSource>& s);
    void setCoinsText(double shown, const std::string& gain);

    int m_stepDrawCoins = 0;
    float m_lastCoins = 0.0f;
    float m_lastCoinsCount = 0.0f;
    float m_shown = 0.0f;
};
