/*
 * Covers what a won mission pays and how the win screen presents it. The first tests call
 * WinPayout::Apply on a fresh store and check the stars kept, the prize and the achievement
 * earned. The later ones drive WinGui: showWin(true) pays and saves at once, the panel follows
 * about a second later, and NewRun() allows the next payment. Coins live in the global Config as
 * well as in the store, so each test sets the amount it starts from.
 */
#include "game/core/SettingsKeys.h"
#include "game/drive/WinGui.h"
#include "game/missions/WinPayout.h"

#include "MissionTestSupport.h"

#include <functional>

namespace {

using missions_test::MissionTest;

// Ids start at 1 while the list starts at 0; an id of 0 would read outside the list.
const OneMission& mission(int id) { return Config.AllMissions[id - 1]; }

TEST_F(MissionTest, StarsAreStoredOnlyWhenBetterThanTheBest) {
    struct Case {
        const char* name;
        int stored;  // -1: never won
        int won;
        int want;
    };
    const Case cases[] = {
        {"first win", -1, 1, 1},
        {"better", 2, 3, 3},
        {"better by two", 1, 3, 3},
        {"equal", 2, 2, 2},
        {"worse", 3, 1, 3},
        {"worse by one", 2, 1, 2},
    };
    for (const Case& c : cases) {
        engine::SettingsStore store;
        // For -1 the key is left out altogether, so the first win meets a store without any entry
        // for the mission.
        if (c.stored >= 0) store.setInt("mission_7", c.stored);
        const WinPayout::Result r = WinPayout::Apply(store, mission(7), c.won);
        EXPECT_EQ(store.getInt("mission_7", -1), c.want) << c.name;
        EXPECT_EQ(r.storedStarsAfter, c.want) << c.name;
        // The fallback of -1 shows that the key was never written, which a fallback of 0 could not
        // tell from a stored 0.
        EXPECT_EQ(store.getInt("mission_8", -1), -1) << c.name << ": only this mission's key";
    }
}

TEST_F(MissionTest, EveryWinPaysThePrizeOfItsGroupAndStars) {
    // Prize by group of five missions, for 1, 2 and 3 stars: the base, +10 %, +20 %.
    const int prizes[5][3] = {{500, 550, 600}, {1000, 1100, 1200}, {1600, 1760, 1920}, {2500, 2750, 3000}, {3500, 3850, 4200}};
    // Missions 1 to 5 share the first row and 6 to 10 the second, by (id - 1) / 5. The last group
    // has only four missions here, 21 to 24.
    for (int id = 1; id <= 24; ++id) {
        for (int stars = 1; stars <= 3; ++stars) {
            engine::SettingsStore store;
            store.setInt("mission_" + std::to_string(id), 3);  // a replay of a mission already won still pays
            // With all five already earned, no win in this test can bring a new achievement, so
            // the prize is looked at alone.
            for (int a = 1; a <= 5; ++a) store.setInt("achiev" + std::to_string(a), 1);
            // An odd starting amount shows that the prize is added and does not replace the
            // balance: 123 + 500 gives 623.
            Config.COINS = 123;
            const int want = prizes[(id - 1) / 5][stars - 1];
            const WinPayout::Result r = WinPayout::Apply(store, mission(id), stars);
            EXPECT_EQ(r.prize, want) << "mission " << id << ", " << stars << " stars";
            EXPECT_EQ(Config.COINS, 123 + want) << "mission " << id << ", " << stars << " stars";
            EXPECT_EQ(store.getInt("coins", -1), 123 + want) << "mission " << id << ", " << stars << " stars";
        }
    }
}

// The balance after the prize decides, and only the first achievement not yet earned is
// considered. Mission 24 with three stars pays 4200, so 3500 becomes 7700 and passes 1500, 4000
// and 7000, yet only achievement 1 is given; with 1 already stored it is 2. With 1 and 2 stored,
// 5000 + 500 stays below 7000 and earns nothing.
TEST_F(MissionTest, AtMostOneAchievementPerWinAtItsThreshold) {
    struct Case {
        const char* name;
        int coinsBefore;
        std::vector<int> earned;  // achievements already stored
        int missionId;
        int stars;
        int want;  // achievement earned by this win, 0 for none
    };
    const Case cases[] = {
        {"1400 + 600 crosses 1500", 1400, {}, 1, 3, 1},
        {"threshold reached exactly", 900, {}, 1, 3, 1},
        {"below the first threshold", 800, {}, 1, 3, 0},
        {"crossing 1500, 4000 and 7000 earns only the first", 3500, {}, 24, 3, 1},
        {"the next unearned one", 3500, {1}, 24, 3, 2},
        {"already far above: the first unearned", 20000, {1, 2}, 1, 1, 3},
        {"the last one at 10000", 9000, {1, 2, 3, 4}, 6, 1, 5},
        {"all earned", 50000, {1, 2, 3, 4, 5}, 1, 1, 0},
        {"next threshold not reached", 5000, {1, 2}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        engine::SettingsStore store;
        for (int a : c.earned) store.setInt("achiev" + std::to_string(a), 1);
        Config.COINS = c.coinsBefore;
        const WinPayout::Result r = WinPayout::Apply(store, mission(c.missionId), c.stars);
        EXPECT_EQ(r.achievement, c.want) << c.name;
        for (int a = 1; a <= 5; ++a) {
            // Afterwards the store must hold the earlier achievements plus the one just earned,
            // and no other.
            const bool was = std::find(c.earned.begin(), c.earned.end(), a) != c.earned.end();
            EXPECT_EQ(store.getInt("achiev" + std::to_string(a), 0), was || a == c.want ? 1 : 0)
                << c.name << ": achiev" << a;
        }
    }
}

// A run of the win screen as the mission manager drives it.
class WinScreenTest : public MissionTest {
protected:
    // The recording links write their calls into the journal, which the tests count with calls().
    // Mission 1 with three stars pays 600, the amount most cases below build on.
    void SetUp() override {
        MissionTest::SetUp();
        win = &add<WinGui>("WinBox");
        win->links = recordingLinks();
        Config.currentMISSION = &mission(1);
        Config.winNbStar = 3;
        eng->frame(kFrame);
    }

public:
    WinGui* win = nullptr;
};

TEST_F(WinScreenTest, ARunPaysOnceAtItsVerdictWhateverTheScreenDoes) {
    struct Case {
        const char* name;
        std::function<void(WinScreenTest&)> play;
        int coins;
        int storedStars;
        // Counted from the showWin(1) entries in the journal, so a panel that came up twice is
        // noticed even though panelShown is true either way.
        int panels;  // times the panel came up; it is up at the end when it came up at all
    };
    const Case cases[] = {
        {"the panel comes a second after the payout", [](WinScreenTest& t) { t.win->showWin(true); t.run(1.1); },
         600, 3, 1},
        {"closed and reopened",
         [](WinScreenTest& t) {
             t.win->showWin(true);
             t.run(1.1);
             t.win->showWin(false);
             t.win->showWin(true);
             t.run(1.1);
         },
         600, 3, 2},
        {"a second verdict for the same run",
         [](WinScreenTest& t) {
             t.win->showWin(true);
             t.run(0.3);
             t.win->showWin(true);
             t.run(1.1);
         },
         600, 3, 1},
        {"a restart before the panel appears",
         [](WinScreenTest& t) {
             t.win->showWin(true);
             t.run(0.5);
             t.win->showWin(false);
             // Drops the panel that is still waiting. The following 3 s would bring it up if it
             // were left pending, while the 600 coins already paid stay.
             t.win->NewRun();
             t.run(3.0);
         },
         600, 3, 0},
        {"the next run pays again, without lowering the stars",
         [](WinScreenTest& t) {
             t.win->showWin(true);
             t.run(1.1);
             t.win->showWin(false);
             t.win->NewRun();
             Config.winNbStar = 1;
             // The second run pays 500 for one star, which makes 1100 in all, but the three stars
             // stored before are kept.
             t.win->showWin(true);
             t.run(1.1);
         },
         1100, 3, 2},
    };
    for (const Case& c : cases) {
        Config.COINS = 0;
        eng->store().deleteAll();
        eng->store().save();
        Config.winNbStar = 3;
        // Undoes the previous case before anything is counted: the panel is closed, the run is
        // made payable again, and the journal is cleared last so that calls made while closing do
        // not count.
        win->showWin(false);
        win->NewRun();
        journal.clear();

        c.play(*this);
        EXPECT_EQ(Config.COINS, c.coins) << c.name;
        auto disk = onDisk();
        EXPECT_EQ(disk->getInt("coins", -1), c.coins) << c.name << ": saved";
        EXPECT_EQ(disk->getInt("mission_1", -1), c.storedStars) << c.name << ": saved";
        EXPECT_EQ(win->panelShown, c.panels > 0) << c.name;
        EXPECT_EQ(calls("showWin(1)"), c.panels) << c.name;
    }
}

// No time runs between the verdict and the checks, so leaving the game before the panel appears
// costs the player nothing. The 1400 + 600 coins also pass 1500, which earns the first achievement
// in the same step.
TEST_F(WinScreenTest, PaidAndSavedBeforeThePanelAppears) {
    Config.COINS = 1400;
    win->showWin(true);
    EXPECT_FALSE(win->panelShown);
    EXPECT_EQ(Config.COINS, 2000);
    EXPECT_TRUE(win->HaveToShowAchievement);
    auto disk = onDisk();
    EXPECT_EQ(disk->getInt("coins", -1), 2000);
    EXPECT_EQ(disk->getInt("mission_1", -1), 3);
    EXPECT_EQ(disk->getInt("achiev1", -1), 1);
}

TEST_F(WinScreenTest, PanelShowsTiersStarsAndCountsTheCoinsUp) {
    Config.COINS = 1000;
    Config.winNbStar = 2;
    // The score is shown without decimals and lies between the goals of 1650 and 1800, which makes
    // two tiers. The second value appears as the whole percentage, 13.
    Config.currentScore = 1700.4f;
    Config.currentScore2 = 13.36f;
    win->showWin(true);
    run(1.1);
    ASSERT_TRUE(win->panelShown);
    EXPECT_EQ(win->myScore, "1700 (<color=#00ff00ff>+13%</color>)");
    EXPECT_EQ(win->goalScore3, ": 漂移点 > 1800");
    EXPECT_EQ(win->goalScore2, ": 漂移点 > 1650");
    EXPECT_EQ(win->goalScore1, ": 漂移点 > 1500");
    EXPECT_EQ(win->coinScore3, "+600");
    EXPECT_EQ(win->coinScore2, "+550");
    EXPECT_EQ(win->coinScore1, "+500");
    EXPECT_EQ(win->tierReached, 2);
    EXPECT_EQ(win->starsShown, 2);
    EXPECT_EQ(win->totalCoins, "1 000");
    EXPECT_EQ(win->starScale, 0.0f);

    run(1.5);  // the stars grew and stand upright again
    EXPECT_EQ(win->starScale, 1.0f);
    EXPECT_EQ(win->starAngleDeg, 0.0f);
    // About 3.1 s after the verdict the shown total must lie between the old 1000 and the final
    // 1550, so it is neither still waiting nor jumping to the end.
    run(0.5);  // the coins are counting
    EXPECT_NE(win->totalCoins, "1 000");
    EXPECT_NE(win->totalCoins, "1 550");
    run(2.0);
    EXPECT_EQ(win->totalCoins, "1 550");
    EXPECT_EQ(win->coinEffectsLaunched, 3);
    // The balance does not follow the animation; the prize of 550 was added at the verdict and
    // only the shown total counts up.
    EXPECT_EQ(Config.COINS, 1550);
}

TEST_F(WinScreenTest, RetryLeavesTheAdvertisementOutAndGoesToTheManager) {
    win->showWin(true);
    run(1.1);
    win->OnClickRetryMission();
    EXPECT_EQ(calls("onClickRetryMission"), 1);
    EXPECT_TRUE(win->dontShowInt);
    win->showWin(false);
    // Closing the screen clears the flag, so a retry affects only the win it was pressed on and
    // not the next one.
    EXPECT_FALSE(win->dontShowInt);
}

}  // namespace
