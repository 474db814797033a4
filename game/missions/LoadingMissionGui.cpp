/*
 * Runs the panel shown before a mission and the one shown while refuelling, both with a timed wait
 * before the go button appears. showLoadingMission() picks the kind, fills its texts, clears the
 * counters and enables the component; onUpdate() then animates the indicator and swaps the buttons
 * when the wait is over. The component is enabled only while it counts, so it switches itself off
 * at the end of the wait while the panel stays up until showLoadingMission(false).
 */
#include "game/missions/LoadingMissionGui.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/missions/ScreenServices.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// onUpdate() steps through both lists with one index that wraps at 6, so each needs exactly six
// entries. The dots grow to three and shrink again, which makes the loop seamless.
constexpr const char* kLoadingSteps[] = {"加载", "加载.", "加载..", "加载...", "加载..", "加载."};
constexpr const char* kRefuelSteps[] = {"加油", "加油.", "加油..", "加油...", "加油..", "加油."};

}  // namespace

// Opens or closes the panel. The link and the audio pause are handled first in both directions;
// closing then ends early, after the advertisement call that suits the kind of panel.
void LoadingMissionGui::showLoadingMission(bool yes, int type) {
    ScreenLinks::call(links.showLoadingMission, yes);
    ScreenServices::PauseAudio(scene(), yes);
    typeLoading = type;
    panelShown = yes;
    if (!yes) {
        // Stop the indicator too: a briefing left early must not keep counting behind the game.
        setEnabled(false);
        // The type passed to the closing call decides this, so it has to match the one the panel
        // was opened with. Refuelling ends with an interstitial, while a briefing takes away the
        // banner that fillBriefing() put up.
        if (type == kRefuel) ScreenServices::Interstitial(scene(), "refuel");
        else ScreenServices::Banner(scene(), false);
        return;
    }
    if (type == kRefuel) fillRefuel();
    else fillBriefing();
    // Cleared before the component is enabled, so a second opening gets a full wait and an
    // indicator that starts from its first text.
    countLoading = 0.0f;
    countLoading2 = 0.0f;
    StepLoading = 0;
    setEnabled(true);
}

void LoadingMissionGui::fillRefuel() {
    UILoadingMission = false;
    UIRefuel = true;
    KMtext = fmt::format("总距离 : {:.1f} 千米", Config.DistanceKM);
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
    // Without a current mission only the banner and the choice of panel are made; the mission
    // texts and buttons keep what they held before.
    const OneMission* m = Config.currentMISSION;
    if (!m) {
        engine::log(engine::LogLevel::Warning, "briefing: no current mission");
        return;
    }
    NbMission = fmt::format("- 任务 {} - ", m->Id);
    NameMission = m->line1;
    // The panel can show 0 to 3 stars, so a stored value outside that range is pulled to the
    // nearest end: 5 shows as 3.
    starsShown = std::clamp(SettingsKeys::mission(m->Id).read(engine().store()), 0, 3);
    Label1 = fmt::format("圈 : {}", m->opt1);
    Label2 = "时间 : " + Utils::FormatSeconds(m->opt2);
    Label3 = fmt::format("奖金 : +{}% +{}%", m->star2, m->star3);
    DriftPointGoal = Utils::FormatSpaceNumber(std::floor(m->star1));
    DriftCoinsPrize = std::to_string(m->coin);
    Objective = fmt::format(
        "得到 <color=#00ff00ff>{}</color> 漂移点 在 <color=#00ff00ff>{}</color>赢得 <color=#00ff00ff>{}</color> 漂移硬币",
        m->star1, Utils::FormatSeconds(m->opt2), m->coin);
    BtGo = false;
    BtLoading = true;
}

void LoadingMissionGui::onUpdate() {
    if (!panelShown) return;  // the scene starts with the component on and the panel hidden
    const float dt = engine().time().deltaTime();
    countLoading += dt;
    countLoading2 += dt;
    const bool refuel = typeLoading == kRefuel;
    // The text is set before the index moves on, so step 0 is the first one shown. After step 5
    // the index goes (5 + 1) % 6 = 0.
    if (countLoading2 > kIndicatorStepS) {
        countLoading2 = 0.0f;
        (refuel ? LoadingFUEL : Loading) = (refuel ? kRefuelSteps : kLoadingSteps)[StepLoading];
        StepLoading = (StepLoading + 1) % 6;
    }
    // With NOADS set the wait ends on the first update. Disabling the component here makes the
    // button swap happen once per opening.
    if (countLoading >= kLoadingS || Config.NOADS) {
        setEnabled(false);
        if (refuel) {
            BtLoadingFUEL = false;
            BtGoFUEL = true;
        } else {
            BtLoading = false;
            BtGo = true;
        }
    }
    // The share of the wait that has passed, capped at 1 because the last frame can overshoot
    // kLoadingS. The briefing has no such bar.
    if (refuel) foregroundProgress = std::min(countLoading / kLoadingS, 1.0f);
}
