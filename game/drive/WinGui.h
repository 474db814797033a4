// The win screen of a mission run (on "WinBox"). showWin(true) comes with the verdict: the run is
// paid at once (WinPayout, one save), then the panel appears a second later with the stars, the
// tier rows and the coin count-up. A run pays once: reopening the screen, a second verdict or a
// stale timer after a restart pays nothing; NewRun() (the mission manager, at each launch) re-arms.
#pragma once

#include "game/drive/ScreenLinks.h"
#include "game/missions/WinPayout.h"

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <string>

class WinGui : public engine::Component {
public:
    // Scene data.
    glm::vec4 colorGray{0.5f, 0.5f, 0.5f, 1.0f};  // the tiers this run did not earn
    std::string audioWin = "win";
    std::string audioStar = "star";
    std::string audioCoins = "coins";
    std::string AddCoinsObj;  // packaged coin effect; empty: none
    ScreenLinks links;
    // The replay of this run is on screen: the panel waits under it, undrawn.
    bool hiddenForReplay = false;
    static constexpr const char* kTextReplay = "回放";

    // What the panel shows (the GUI draws these; nothing here draws).
    bool panelShown = false;
    int starsShown = 0;         // star images on: 0..3
    float starScale = 1.0f;     // scale of the three star images
    float starAngleDeg = 0.0f;  // their turn about z
    int tierReached = 1;        // 1..3: this tier's goal and coin texts are white, the others colorGray
    std::string myScore;
    std::string goalScore1, goalScore2, goalScore3;
    std::string coinScore1, coinScore2, coinScore3;
    std::string totalCoins;

    // Animation state.
    int StepDraw = 0;
    float scaleStar = 0.0f;
    int StepDrawCoins = 0;
    float lastCoins = 0.0f;
    float lastCoinsCount = 0.0f;
    int coinEffectsLaunched = 0;

    bool HaveToShowAchievement = false;
    bool dontShowInt = false;

    static constexpr float kPanelDelayS = 1.0f;
    static constexpr float kStarsDelayS = 0.5f;
    static constexpr float kCoinsDelayS = 1.5f;
    static constexpr float kCoinCountRate = 0.55f;  // of the count-up per second: about 1.8 s

    // Showing pays the run (once) and schedules the panel; hiding cancels anything still pending.
    void showWin(bool yes);
    // The payout of the current run; false when this run was paid already or there is no mission.
    bool PayWin();
    // A new run was launched: its win will pay again.
    void NewRun() { hasPaidThisRun = false; }
    bool paidThisRun() const { return hasPaidThisRun; }
    const WinPayout::Result& lastPayout() const { return m_payout; }

    // Scheduled by the screen itself.
    void ShowWinDialog();
    void ShowStars();
    void ShowAddCoins();
    void LaunchCoinAnim();

    // Buttons.
    void OnClickRetryMission();
    void onClickWinEndMission() { ScreenLinks::call(links.onClickWinEndMission); }

    void onUpdate() override;
    // Draws the panel (in the virtual GUI space, with the skin) while it is up.
    void onGui() override;

private:
    bool hasPaidThisRun = false;
    WinPayout::Result m_payout;
};
