/*
 * Runs the panel shown before a mission and at a refuel break. showLoadingMission fills the fields
 * for the given type, resets the timers and turns the component on; onUpdate then animates the
 * waiting text and, when the wait is over, swaps it for the start button. onGui draws from those
 * fields and passes a press to the links. The type kept in typeLoading decides in both which set
 * of fields is used, so a panel is opened through showLoadingMission rather than by setting
 * panelShown alone.
 */
#include "game/drive/LoadingMissionGui.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/ScreenServices.h"
#include "game/drive/DialogSwitch.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// StepLoading wraps at six and indexes either list, so both need six entries; the dots grow to
// three and shrink again.
constexpr const char* kLoadingSteps[] = {"加载", "加载.", "加载..", "加载...", "加载..", "加载."};
constexpr const char* kRefuelSteps[] = {"加油", "加油.", "加油..", "加油...", "加油..", "加油."};

}  // namespace

void LoadingMissionGui::showLoadingMission(bool yes, int type) {
    ScreenLinks::call(links.showLoadingMission, yes);
    ScreenServices::PauseAudio(scene(), yes);
    typeLoading = type;
    panelShown = yes;
    if (!yes) {
        // Stop the indicator too: a briefing left early must not keep counting behind the game.
        setEnabled(false);
        // Closing the break brings the full-screen advertisement; closing the briefing takes down
        // the banner that fillBriefing put up.
        if (type == kRefuel)
            ScreenServices::Interstitial(scene(), "refuel");
        else
            ScreenServices::Banner(scene(), false);
        return;
    }
    if (type == kRefuel)
        fillRefuel();
    else
        fillBriefing();
    countLoading = 0.0f;
    countLoading2 = 0.0f;
    StepLoading = 0;
    // onUpdate waits for this flag and clears it when the start button appears, so each opening
    // has to set it again.
    counting = true;
    setEnabled(true);
}

void LoadingMissionGui::fillRefuel() {
    UILoadingMission = false;
    UIRefuel = true;
    KMtext = fmt::format("总距离 : {:.1f} 千米", Config.DistanceKM);
    // Speed is scaled by SpeedAdjust before it is rounded to a whole number.
    Speedtext = fmt::format("最大速度 : {:.0f} km/h", Config.MaxSpeed * Config.SpeedAdjust);
    Startext = fmt::format("得到奖金: {} / 10", SettingsKeys::findstars.read(engine().store()));
    foregroundProgress = 0.0f;
    BtGoFUEL = false;
    BtLoadingFUEL = true;
}

void LoadingMissionGui::fillBriefing() {
    ScreenServices::Banner(scene(), true);
    UILoadingMission = true;
    UIRefuel = false;
    const OneMission* m = Config.currentMISSION;
    // Without a mission the texts and button flags keep their earlier values, with the banner
    // already asked for.
    if (!m) {
        engine::log(engine::LogLevel::Warning, "briefing: no current mission");
        return;
    }
    NbMission = fmt::format("- 任务 {} - ", m->Id);
    NameMission = m->line1;
    // The stored result is held to 0..3, the number of stars the panel has.
    starsShown = std::clamp(SettingsKeys::mission(m->Id).read(engine().store()), 0, 3);
    Label1 = fmt::format("圈 : {}", m->opt1);
    Label2 = "时间 : " + Utils::FormatSeconds(m->opt2);
    Label3 = fmt::format("奖金 : +{}% +{}%", m->star2, m->star3);
    // Any fraction is dropped before formatting: 1500.7 is shown as 1500.
    DriftPointGoal = Utils::FormatSpaceNumber(std::floor(m->star1));
    DriftCoinsPrize = std::to_string(m->coin);
    // The colour tags are markup, so onGui draws this text with RichLabel.
    Objective = fmt::format(
        "得到 <color=#00ff00ff>{}</color> 漂移点 在 <color=#00ff00ff>{}</color>赢得 <color=#00ff00ff>{}</color> 漂移硬币",
        m->star1, Utils::FormatSeconds(m->opt2), m->coin);
    BtGo = false;
    BtLoading = true;
}

void LoadingMissionGui::onUpdate() {
    if (!panelShown || !counting) return;  // the scene starts with the component on and the panel hidden
    const float dt = engine().time().deltaTime();
    countLoading += dt;
    countLoading2 += dt;
    const bool refuel = typeLoading == kRefuel;
    // The timer restarts from zero, so a step lasts until the first frame past 0.2 s: at 0.03 s a
    // frame that is the seventh, at 0.21 s.
    if (countLoading2 > kIndicatorStepS) {
        countLoading2 = 0.0f;
        (refuel ? LoadingFUEL : Loading) = (refuel ? kRefuelSteps : kLoadingSteps)[StepLoading];
        StepLoading = (StepLoading + 1) % 6;
    }
    // With NOADS the wait ends on the first update.
    if (countLoading >= kLoadingS || Config.NOADS) {
        // The indicator stops here; the component stays on, as it also draws the panel.
        counting = false;
        if (refuel) {
            BtLoadingFUEL = false;
            BtGoFUEL = true;
        } else {
            BtLoading = false;
            BtGo = true;
        }
    }
    // Halfway at 1.9 s; the cap holds back the last frame's overshoot, as 3.82 / 3.8 would exceed
    // 1.
    if (refuel) foregroundProgress = std::min(countLoading / kLoadingS, 1.0f);
}

void LoadingMissionGui::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || !ScreenPainter::PanelUp(*this, DialogSwitch::kPanelNames[DialogSwitch::kLoadingMission], panelShown)) return;
    using R = engine::ui::Rect;
    ScreenPainter::Begin(*gui);
    ScreenPainter::Backdrop(*gui);
    if (typeLoading == kRefuel) {
        const R c = ScreenPainter::Card(*gui, 520, 320, "加油");
        const R inset{c.x + 30, c.y + 46, c.width - 60, 138};
        ScreenPainter::Frame(*gui, inset, "DialogInset", 10);
        ScreenPainter::Label(*gui, {inset.x + 20, inset.y + 8, inset.width - 40, 40}, KMtext, "DialogText");
        ScreenPainter::Label(*gui, {inset.x + 20, inset.y + 49, inset.width - 40, 40}, Speedtext, "DialogText");
        ScreenPainter::Label(*gui, {inset.x + 20, inset.y + 90, inset.width - 40, 40}, Startext, "DialogText");
        const R bar{c.x + 30, c.y + 200, c.width - 60, 22};
        ScreenPainter::Frame(*gui, bar, "SliderTrack", 11);
        // The fill lies 2 units inside the track: a 460-wide bar at half progress gets 228.
        if (foregroundProgress > 0.0f) {
            ScreenPainter::Frame(*gui, {bar.x + 2, bar.y + 2, (bar.width - 4) * foregroundProgress, bar.height - 4},
                                 "SliderFill", 9);
        }
        // The waiting text and the start button share this place, so one replaces the other
        // without moving.
        const R go{c.x + (c.width - 200) * 0.5f, c.y + c.height - 76, 200, 52};
        if (BtGoFUEL) {
            if (ScreenPainter::Button(*gui, go, "GO", "ButtonGreen")) onClickLoadingRefuelEnd();
        } else if (BtLoadingFUEL) {
            ScreenPainter::Frame(*gui, go, "ButtonGray", 12);
            ScreenPainter::Label(*gui, go, LoadingFUEL, "DialogTextCenter");
        }
        // The briefing below belongs to the other type and must not be drawn over the break.
        return;
    }

    const R c = ScreenPainter::Card(*gui, 620, 360, NbMission);
    ScreenPainter::Label(*gui, {c.x, c.y + 32, c.width, 32}, NameMission, "DialogSubtitle");
    ScreenPainter::Stars(*gui, {c.x + (c.width - 150) * 0.5f, c.y + 68, 150, 44}, starsShown);

    // Left: the course; right: the goal and the prize.
    const R left{c.x + 26, c.y + 124, 280, 132};
    ScreenPainter::Frame(*gui, left, "DialogInset", 10);
    ScreenPainter::Label(*gui, {left.x + 16, left.y + 6, left.width - 32, 40}, Label1, "DialogText");
    ScreenPainter::Label(*gui, {left.x + 16, left.y + 46, left.width - 32, 40}, Label2, "DialogText");
    ScreenPainter::Label(*gui, {left.x + 16, left.y + 86, left.width - 32, 40}, Label3, "DialogText");

    // Same margin as the left box: on a 620-wide card the boxes span 26 to 306 and 314 to 594, 8
    // apart.
    const R right{c.x + c.width - 26 - 280, c.y + 124, 280, 132};
    ScreenPainter::Frame(*gui, right, "DialogInset", 10);
    gui->box({right.x + 18, right.y + 18, 30, 30}, {}, "StarOn");
    ScreenPainter::Label(*gui, {right.x + 56, right.y + 8, right.width - 70, 50}, DriftPointGoal, "DialogNumber");
    ScreenPainter::Label(*gui, {right.x + 56, right.y + 50, right.width - 70, 20}, "漂移点", "ListGoalTitle");
    gui->box({right.x + 18, right.y + 84, 30, 30}, {}, "Coin");
    ScreenPainter::Label(*gui, {right.x + 56, right.y + 74, right.width - 70, 50}, "+" + DriftCoinsPrize, "DialogNumber");

    ScreenPainter::RichLabel(*gui, {c.x + 20, c.y + 262, c.width - 40, 30}, Objective, "DialogTextCenter");

    const R go{c.x + (c.width - 220) * 0.5f, c.y + c.height - 66, 220, 52};
    if (BtGo) {
        if (ScreenPainter::Button(*gui, go, "GO", "ButtonGreen")) onClickLaunchMission();
    } else if (BtLoading) {
        ScreenPainter::Frame(*gui, go, "ButtonGray", 12);
        ScreenPainter::Label(*gui, go, Loading, "DialogTextCenter");
    }
}
