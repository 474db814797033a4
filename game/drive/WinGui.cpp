/*
 * Runs the win screen from the verdict until it is left. showWin(true) pays the mission at once
 * and starts a chain of timers: the panel comes first, then the stars and the coin count. The
 * timers only set state; onUpdate animates it and onGui draws it. showWin(false) cancels whatever
 * is still pending and hides the panel. Config.currentMISSION may be null, in which case nothing
 * is paid and the texts are not refreshed.
 */
#include "game/drive/WinGui.h"

#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/ScreenServices.h"
#include "game/drive/DialogSwitch.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

void WinGui::showWin(bool yes) {
    setEnabled(yes);
    StepDraw = 0;
    StepDrawCoins = 0;
    if (yes) {
        // Paid before the panel's delay, so leaving early does not cost the player the reward.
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
    // Leaving the screen shows a full-screen advertisement unless a retry asked to skip it. The
    // request is good for one exit, so the flag is cleared straight after.
    if (!dontShowInt) ScreenServices::Interstitial(scene(), "win");
    dontShowInt = false;
}

bool WinGui::PayWin() {
    const OneMission* m = Config.currentMISSION;
    if (!m) {
        engine::log(engine::LogLevel::Warning, "win: no current mission; nothing paid");
        return false;
    }
    // A second verdict in the same run stops here, so neither the coins nor the analytics event
    // are repeated.
    if (hasPaidThisRun) {
        Utils::Log(engine(), fmt::format("win: mission {} already paid for this run", m->Id));
        return false;
    }
    hasPaidThisRun = true;
    m_payout = WinPayout::Apply(engine().store(), *m, Config.winNbStar);
    HaveToShowAchievement = m_payout.achievement != 0;
    // The balance from before the payment is where the count-up starts; onUpdate runs from it to
    // Config.COINS.
    lastCoins = static_cast<float>(m_payout.coinsBefore);
    ScreenServices::AnalyticsEvent(scene(), "Mission Completed", fmt::format("Level {}", m->Id),
                                   fmt::format("{} Stars", Config.winNbStar));
    return true;
}

void WinGui::ShowWinDialog() {
    // The panel comes up even without a mission, so the player still has a way out of the screen.
    ScreenLinks::call(links.showWin, true);
    panelShown = true;
    const OneMission* m = Config.currentMISSION;
    if (!m) return;

    lastCoinsCount = 0.0f;
    // Shows the old balance until ShowAddCoins starts the count.
    totalCoins = Utils::FormatSpaceNumber(lastCoins);
    starsShown = std::clamp(Config.winNbStar, 0, 3);

    myScore = fmt::format("{:.0f} (<color=#00ff00ff>+{:.0f}%</color>)", Config.currentScore, Config.currentScore2);
    const float c = static_cast<float>(m->coin);
    // star1 is a score in points, while star2 and star3 are percentages on top of it: with star1
    // at 1000 and star3 at 50 the top goal reads 1500.
    goalScore3 = fmt::format(": 漂移点 > {:.0f}", m->star1 + m->star1 * m->star3 / 100.0f);
    goalScore2 = fmt::format(": 漂移点 > {:.0f}", m->star1 + m->star1 * m->star2 / 100.0f);
    goalScore1 = fmt::format(": 漂移点 > {:.0f}", m->star1);
    // The same percentages raise the coins: a mission worth 200 with star3 at 50 shows +300 for
    // three stars and +200 for one.
    coinScore3 = fmt::format("+{:.0f}", c * m->star3 / 100.0f + c);
    coinScore2 = fmt::format("+{:.0f}", c * m->star2 / 100.0f + c);
    coinScore1 = fmt::format("+{:.0f}", c);
    // Any star count other than 2 or 3, including 0, marks the one-star row.
    tierReached = Config.winNbStar == 3 || Config.winNbStar == 2 ? Config.winNbStar : 1;

    // The stars have no size until ShowStars starts their growth.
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
    // Three coin effects start one after another: now, after 0.3 s and after 0.7 s.
    LaunchCoinAnim();
    invoke("LaunchCoinAnim1", 0.3f, [this] { LaunchCoinAnim(); });
    invoke("LaunchCoinAnim2", 0.7f, [this] { LaunchCoinAnim(); });
}

void WinGui::LaunchCoinAnim() {
    // Counted even when no effect is created because the name is empty or the asset is absent.
    ++coinEffectsLaunched;
    if (!AddCoinsObj.empty() && engine().assets().has(AddCoinsObj)) engine().assets().instantiate(scene(), AddCoinsObj);
}

void WinGui::OnClickRetryMission() {
    // Set before the link is called, because the retry may close this screen during the call and
    // showWin(false) reads the flag.
    dontShowInt = true;
    ScreenLinks::call(links.onClickRetryMission);
}

void WinGui::onUpdate() {
    const float dt = engine().time().deltaTime();
    const float coins = static_cast<float>(Config.COINS);
    // If the balance did not grow, the count does not run and the total stays as ShowWinDialog
    // wrote it.
    if (StepDrawCoins == 1 && lastCoins < coins) {
        lastCoinsCount += dt * kCoinCountRate;
        if (lastCoinsCount >= 1.0f) {
            // The last step prints Config.COINS itself, so the final total is exact and free of
            // float rounding.
            totalCoins = Utils::FormatSpaceNumber(Config.COINS);
            StepDrawCoins = 0;
        } else {
            // Moves linearly between the two balances: from 1000 to 1300, a count of 0.5 shows
            // 1150.
            totalCoins = Utils::FormatSpaceNumber(std::round(lastCoins + (coins - lastCoins) * lastCoinsCount));
        }
    }
    // The stars grow for one second while the angle makes a full turn: at 0.25 s the scale is 0.25
    // and the angle 90 degrees. The end values are set outright, as a frame seldom lands on
    // exactly 1.
    if (StepDraw == 1) {
        scaleStar += dt;
        if (scaleStar >= 1.0f) {
            starScale = 1.0f;
            starAngleDeg = 0.0f;
            StepDraw = 0;
            scaleStar = 0.0f;
        } else {
            starScale = scaleStar;
            starAngleDeg = std::fmod(scaleStar * 360.0f, 360.0f);
        }
    }
}

void WinGui::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || hiddenForReplay || !ScreenPainter::PanelUp(*this, DialogSwitch::kPanelNames[DialogSwitch::kWin], panelShown)) return;
    using R = engine::ui::Rect;
    ScreenPainter::Begin(*gui);
    ScreenPainter::Backdrop(*gui);
    const R c = ScreenPainter::Card(*gui, 620, 370);
    // The stars stand on the card's top edge and grow in when the panel comes up.
    ScreenPainter::Stars(*gui, {c.x + (c.width - 290) * 0.5f, c.y - 46, 290, 86}, starsShown, starScale);
    ScreenPainter::RichLabel(*gui, {c.x, c.y + 52, c.width, 44}, myScore, "DialogNumber");

    const R rows{c.x + 30, c.y + 104, c.width - 60, 150};
    ScreenPainter::Frame(*gui, rows, "DialogInset", 10);
    const std::string* goals[3] = {&goalScore3, &goalScore2, &goalScore1};
    const std::string* coins[3] = {&coinScore3, &coinScore2, &coinScore1};
    for (int i = 0; i < 3; ++i) {
        // Rows run from three stars at the top to one at the bottom, so the goals and coins arrays
        // must list tier 3 first.
        const int tier = 3 - i;
        const R row{rows.x + 14, rows.y + 8 + i * 46.0f, rows.width - 28, 42};
        const bool reached = tier == tierReached;
        if (reached) ScreenPainter::Frame(*gui, ScreenPainter::Inset(row, -4, 1), "ListEntry", 10);
        // Rows not reached are greyed. The colour is put back to white at the end of each row, or
        // the total and buttons below would be tinted too.
        gui->contentColor = reached ? glm::vec4(1.0f) : colorGray;
        for (int s = 0; s < 3; ++s) gui->box({row.x + 6 + s * 26.0f, row.y + 9, 24, 24}, {}, s < tier ? "StarOn" : "StarOff");
        ScreenPainter::Label(*gui, {row.x + 92, row.y, 270, row.height}, *goals[i], "DialogText");
        gui->box({row.x + row.width - 150, row.y + 8, 26, 26}, {}, "Coin");
        ScreenPainter::Label(*gui, {row.x + row.width - 118, row.y, 110, row.height}, *coins[i], "DialogText");
        gui->contentColor = glm::vec4(1.0f);
    }

    const R total{c.x + 30, c.y + c.height - 88, 250, 60};
    ScreenPainter::Frame(*gui, total, "DialogInset", 10);
    gui->box({total.x + 12, total.y + 12, 36, 36}, {}, "Coin");
    ScreenPainter::Label(*gui, {total.x + 56, total.y, total.width - 66, total.height}, totalCoins, "DialogNumber");

    // The replay button is there only when its link is filled. A click on it or on retry ends the
    // pass, since the handler may have changed or closed this screen.
    if (links.onClickReplay && ScreenPainter::Button(*gui, {c.x + c.width - 336, c.y + c.height - 84, 78, 52}, kTextReplay, "ButtonBlue")) {
        ScreenLinks::call(links.onClickReplay);
        return;
    }
    if (ScreenPainter::IconButton(*gui, {c.x + c.width - 250, c.y + c.height - 86, 56, 56}, "IconRetry")) {
        OnClickRetryMission();
        return;
    }
    if (ScreenPainter::Button(*gui, {c.x + c.width - 180, c.y + c.height - 84, 150, 52}, "OK", "ButtonGreen")) {
        onClickWinEndMission();
    }
}
