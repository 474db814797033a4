/*
 * Pays a won run, then plays its result panel in timed steps. showWin(true) pays at once and
 * schedules ShowWinDialog, which fills in the texts and schedules the stars and the coins; those
 * two only set StepDraw and StepDrawCoins, and onUpdate animates while they are 1. As the money is
 * already in Config.COINS by then, the count-up starts from lastCoins, the balance before the
 * prize. showWin(false) cancels pending steps and closes the panel.
 */
#include "game/missions/WinGui.h"

#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/missions/ScreenServices.h"

#include "engine/app/Engine.h"
#include "engine/app/Log.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

void WinGui::showWin(bool yes) {
    setEnabled(yes);
    StepDraw = 0;
    StepDrawCoins = 0;
    if (yes) {
        // Paid before the panel's delay, so a player who leaves early still has the prize.
        PayWin();
        ScreenLinks::call(links.playSound, audioWin);
        cancelInvoke();  // a second verdict brings up one panel, not two
        invoke("ShowWinDialog", kPanelDelayS, [this] { ShowWinDialog(); });
        return;
    }
    // Leaving before the panel came up (Back, a retry) must not bring it up over the next screen.
    cancelInvoke();
    panelShown = false;
    ScreenServices::CrossPromotion(scene(), false);
    ScreenLinks::call(links.showWin, false);
    if (!dontShowInt) ScreenServices::Interstitial(scene(), "win");
    dontShowInt = false;
}

bool WinGui::PayWin() {
    const OneMission* m = Config.currentMISSION;
    if (!m) {
        engine::log(engine::LogLevel::Warning, "win: no current mission; nothing paid");
        return false;
    }
    // A repeated verdict pays nothing and leaves lastCoins as the first payment set it, so the
    // count-up still covers the whole prize.
    if (hasPaidThisRun) {
        Utils::Log(engine(), fmt::format("win: mission {} already paid for this run", m->Id));
        return false;
    }
    hasPaidThisRun = true;
    m_payout = WinPayout::Apply(engine().store(), *m, Config.winNbStar);
    HaveToShowAchievement = m_payout.achievement != 0;
    lastCoins = static_cast<float>(m_payout.coinsBefore);
    ScreenServices::AnalyticsEvent(scene(), "Mission Completed", fmt::format("Level {}", m->Id),
                                   fmt::format("{} Stars", Config.winNbStar));
    return true;
}

void WinGui::ShowWinDialog() {
    ScreenLinks::call(links.showWin, true);
    panelShown = true;
    const OneMission* m = Config.currentMISSION;
    // Without a mission the panel still opens, but its texts stay as they were and no stars or
    // coins are scheduled.
    if (!m) return;

    lastCoinsCount = 0.0f;
    totalCoins = Utils::FormatSpaceNumber(lastCoins);
    starsShown = std::clamp(Config.winNbStar, 0, 3);

    myScore = fmt::format("{:.0f} (<color=#00ff00ff>+{:.0f}%</color>)", Config.currentScore, Config.currentScore2);
    const float c = static_cast<float>(m->coin);
    // star1 is the points goal, star2 and star3 are percentages on top: a goal of 1000 with star3
    // at 50 shows 1500. The coin lines below add the same percentages to the mission's coins.
    goalScore3 = fmt::format(": 漂移点 > {:.0f}", m->star1 + m->star1 * m->star3 / 100.0f);
    goalScore2 = fmt::format(": 漂移点 > {:.0f}", m->star1 + m->star1 * m->star2 / 100.0f);
    goalScore1 = fmt::format(": 漂移点 > {:.0f}", m->star1);
    coinScore3 = fmt::format("+{:.0f}", c * m->star3 / 100.0f + c);
    coinScore2 = fmt::format("+{:.0f}", c * m->star2 / 100.0f + c);
    coinScore1 = fmt::format("+{:.0f}", c);
    // Zero stars fall to tier 1, as the payout also raises them to 1.
    tierReached = Config.winNbStar == 3 || Config.winNbStar == 2 ? Config.winNbStar : 1;

    starScale = 0.0f;
    invoke("ShowStars", kStarsDelayS, [this] { ShowStars(); });
    invoke("ShowAddCoins", kCoinsDelayS, [this] { ShowAddCoins(); });
    ScreenServices::CrossPromotion(scene(), true);
}

void WinGui::ShowStars() {
    ScreenLinks::call(links.playSound, audioStar);
    StepDraw = 1;
}

void WinGui::ShowAddCoins() {
    ScreenLinks::call(links.playSound, audioCoins);
    StepDrawCoins = 1;
    LaunchCoinAnim();
    // A CoinBurst lives 0.9 s, so the three launches overlap on screen.
    invoke("LaunchCoinAnim1", 0.3f, [this] { LaunchCoinAnim(); });
    invoke("LaunchCoinAnim2", 0.7f, [this] { LaunchCoinAnim(); });
}

void WinGui::LaunchCoinAnim() {
    ++coinEffectsLaunched;
    if (!AddCoinsObj.empty() && engine().assets().has(AddCoinsObj)) engine().assets().instantiate(scene(), AddCoinsObj);
}

void WinGui::OnClickRetryMission() {
    // Set before the link is called, since that call may close the panel; it spares one
    // interstitial, and showWin(false) then clears it.
    dontShowInt = true;
    ScreenLinks::call(links.onClickRetryMission);
}

void WinGui::onUpdate() {
    const float dt = engine().time().deltaTime();
    const float coins = static_cast<float>(Config.COINS);
    if (StepDrawCoins == 1 && lastCoins < coins) {
        lastCoinsCount += dt * kCoinCountRate;
        if (lastCoinsCount >= 1.0f) {
            totalCoins = Utils::FormatSpaceNumber(Config.COINS);
            StepDrawCoins = 0;
        } else {
            // lastCoinsCount is the fraction of the way from the old balance to the new: 1000 to
            // 1300 at 0.5 shows 1150.
            totalCoins = Utils::FormatSpaceNumber(std::round(lastCoins + (coins - lastCoins) * lastCoinsCount));
        }
    }
    if (StepDraw == 1) {
        scaleStar += dt;
        if (scaleStar >= 1.0f) {
            starScale = 1.0f;
            starAngleDeg = 0.0f;
            StepDraw = 0;
            scaleStar = 0.0f;
        } else {
            // The stars grow to full size in one second while making one full turn: at 0.25 s they
            // are at quarter size and 90 degrees.
            starScale = scaleStar;
            starAngleDeg = std::fmod(scaleStar * 360.0f, 360.0f);
        }
    }
}
