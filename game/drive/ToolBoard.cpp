/*
 * Runs the dashboard of the driving screen. onCreate loads the tank and records, onStart lays the
 * column out under the pause button, and from then on each update feeds the car's speed to
 * UpdateMe, which moves the blink clock, the odometer and the tank. The GUI pass draws from that
 * state and from Config's steps, and draws nothing until the layout has a width. Distance counts
 * while the step is stepInGame; fuel burns only when no mission step is set as well.
 */
#include "game/drive/ToolBoard.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/ui/ControlLayout.h"
#include "game/ui/HudPainter.h"
#include "game/car/CarHud.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

ToolBoard::Layout ToolBoard::ComputeLayout(float widthRatio, const ScreenRect& rectPause) {
    return DashboardLayout::Compute(widthRatio, rectPause);
}

void ToolBoard::LoadFromStore(engine::SettingsStore& store) {
    FillFuelCL = SettingsKeys::fuel.read(store);
    // A tank stored empty is refilled and saved here; otherwise the first free-ride frame would
    // find it dry and ask for the refuel screen.
    if (FillFuelCL <= 0.0f) {
        FillFuelCL = 1.0f;
        SettingsKeys::fuel.write(store, FillFuelCL);
        store.save();
    }
    Config.DistanceKM = std::max(Config.DistanceKM, SettingsKeys::distancekm.read(store));
    Config.MaxSpeed = std::max(Config.MaxSpeed, SettingsKeys::maxspeed.read(store));
}

bool ToolBoard::UpdateMe(float speed, float dt, engine::SettingsStore& store) {
    if (warnMission) {
        // The counter gains 2 per second, so the picture changes every half second: 0 to 1 is
        // normal, 1 to 2 highlighted, and so on. It ends at kBlinkEnd, or as soon as the board has
        // been switched off twice.
        mActive = static_cast<long>(std::floor(m_countM)) % 2 != 0;
        m_countM += 2.0f * dt;
        if (m_countDisable > 0 || m_countM >= kBlinkEnd) {
            mActive = false;
            warnMission = false;
        }
    }
    // One NaN or infinite speed added to the odometer or the tank would stay there for good, so it
    // counts as standing still.
    if (!std::isfinite(speed)) speed = 0.0f;
    // The absolute value makes reversing add distance and burn fuel like driving forwards.
    const float metres = std::abs(speed) * dt;
    if (Config.Step != ConfigState::stepInGame) return false;
    // The order of the two step checks matters: a mission still adds to the odometer, but leaves
    // before the tank is touched. At 20 m/s a 0.02 s frame covers 0.4 m, which is 0.0012 on the
    // odometer and 0.00006 of the tank.
    Config.DistanceKM += metres * kKmPerMetre;
    if (Config.MissionStep != ConfigState::mstepNone) return false;
    FillFuelCL -= metres * kFuelPerMetre;
    if (FillFuelCL > 0.0f) return false;
    // The refill is stored before the caller hears of it, so it holds even when no refuel screen
    // follows.
    FillFuelCL = 1.0f;
    SettingsKeys::fuel.write(store, FillFuelCL);
    store.save();
    return true;
}

void ToolBoard::SwitchedOff() {
    // Goes from -1 to 0 on the first switch-off and to 1 on the second, then stays there. UpdateMe
    // ends the blinking on any value above 0.
    if (m_countDisable <= 0) m_countDisable += 1;
}

float ToolBoard::FuelFillWidth() const {
    // The clamp keeps the bar inside its track: a tank of 0.5 fills half the span between the two
    // limits, and one above 1 fills it exactly.
    return (m_layout.fillwaterMax - m_layout.fillwaterMin) * std::clamp(FillFuelCL, 0.0f, 1.0f);
}

ScreenRect ToolBoard::FuelFillRect() const {
    ScreenRect r = m_layout.rectTextureFill;
    r.width = FuelFillWidth();
    return r;
}

std::string ToolBoard::SpeedText(float speed) {
    const float shown = std::isfinite(speed) ? speed * Config.SpeedAdjust : 0.0f;
    // Rounding to an integer also drops the sign of a slow reverse: -0.4 shows as 0.
    return fmt::format("{} 千米/时", static_cast<long long>(std::llround(shown)));
}

std::string ToolBoard::MissionsText(int nbMissionFinished) { return fmt::format("任务 \n{}/24", nbMissionFinished); }

bool ToolBoard::ShowFuelAndMissions() { return Config.MissionStep == ConfigState::mstepNone; }

bool ToolBoard::MissionsButtonLive() {
    return ShowFuelAndMissions() &&
        (Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady);
}

bool ToolBoard::onClickMissions() {
    // Checked here as well as in the GUI pass, so a direct call obeys the same rule as the button.
    if (!MissionsButtonLive()) return false;
    if (missionsShow) missionsShow();
    return true;
}

void ToolBoard::onCreate() { LoadFromStore(engine().store()); }

void ToolBoard::onStart() {
    // The plate hangs under the pause button; without the controls layer, where it would put it.
    ScreenRect pause;
    if (engine::Object* gui = scene().findIncludingInactive(CarHud::kObjectName)) {
        if (auto* hud = gui->getComponent<CarHud>()) pause = hud->ControlsLayout().rectPause;
    }
    // A zero width means no CarHud supplied a rectangle, so the button's place is computed from
    // the screen size.
    if (pause.width <= 0.0f) {
        const auto& screen = engine().screen();
        pause = ControlLayout::Compute(ControlLayout::Input::FromConfig(static_cast<float>(screen.width),
                                                                        static_cast<float>(screen.height), 0.0f))
                    .rectPause;
    }
    PlaceUnder(pause);
}

void ToolBoard::PlaceUnder(const ScreenRect& rectPause) { m_layout = ComputeLayout(Config.WidthRatio, rectPause); }

void ToolBoard::onUpdate() {
    const float speed = carSpeed ? carSpeed() : 0.0f;
    // UpdateMe must stay first in this condition: behind Config.NOADS or an unset loadingRefuel it
    // would be skipped, and the odometer, tank and blinking would stand still.
    if (UpdateMe(speed, engine().time().deltaTime(), engine().store()) && !Config.NOADS && loadingRefuel) {
        loadingRefuel();
    }
}

void ToolBoard::onDisable() { SwitchedOff(); }

void ToolBoard::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || m_layout.rectImgSpeed.width <= 0.0f) return;
    HudPainter::Begin(*gui, HudPainter::kHudDepth);
    using R = engine::ui::Rect;
    const R plate = HudPainter::FromPixels(m_layout.rectImgSpeed);
    ScreenPainter::Frame(*gui, plate, "ToastBox", 8.0f);
    // The plate's left end carries the gauge's mark; the value takes the rest.
    const R mark{plate.x + 4.0f, plate.y + 3.0f, plate.height - 6.0f, plate.height - 6.0f};
    gui->box(mark, {}, "HudSpeedMark");
    ScreenPainter::Label(*gui, {mark.x + mark.width, plate.y, plate.x + plate.width - mark.x - mark.width, plate.height},
                         SpeedText(carSpeed ? carSpeed() : 0.0f), "GameLabelSpeed");
    // During a mission only the speed plate is drawn.
    if (!ShowFuelAndMissions()) return;

    const R gauge = HudPainter::FromPixels(m_layout.rectTexture);
    ScreenPainter::Frame(*gui, gauge, "ToastBox", 8.0f);
    gui->box({gauge.x + 4.0f, gauge.y + 3.0f, gauge.height - 6.0f, gauge.height - 6.0f}, {}, "HudFuelMark");
    const R track = HudPainter::FromPixels(m_layout.rectTextureFill);
    ScreenPainter::Frame(*gui, ScreenPainter::Inset(track, 0.0f, 5.0f), "SliderTrack", 6.0f);
    const R fill = HudPainter::FromPixels(FuelFillRect());
    // A near-empty tank turns the fill red.
    const glm::vec4 tint = FillFuelCL < 0.2f ? glm::vec4(1.0f, 0.35f, 0.3f, 1.0f) : glm::vec4(1.0f);
    // A fill of one unit or less is left out, as it is too narrow for a frame.
    if (fill.width > 1.0f) ScreenPainter::Frame(*gui, ScreenPainter::Inset(fill, 0.0f, 6.0f), "SliderFill", 5.0f, tint);

    const R missions = HudPainter::FromPixels(m_layout.rectMissions);
    // The button stays visible but disabled when it is not live. The flag is set back to true
    // below, or whatever is drawn next would be disabled too.
    gui->enabled = MissionsButtonLive();
    const std::string text = MissionsText(missionsFinished ? missionsFinished() : 0);
    if (ScreenPainter::Button(*gui, missions, text, mActive ? "MissionsBTActive" : "MissionsBT")) onClickMissions();
    ScreenPainter::Remember("MissionsBT", missions);
    gui->enabled = true;
}
