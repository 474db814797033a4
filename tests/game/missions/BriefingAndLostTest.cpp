/*
 * Checks the texts, flags and delays of the two boxes around a mission: the one shown while it
 * loads or refuels, and the one shown when it is lost. Each test sets the inputs in the global
 * Config and in the engine's store, shows the box, runs simulated time and reads the box's public
 * fields. The inputs must be in place before the show call, because the texts are compared right
 * after it or once its delay has passed. Calls that leave the lost box go to recording links, so
 * the tests count them in a journal.
 */
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"

#include "MissionTestSupport.h"

namespace {

using missions_test::MissionTest;

TEST_F(MissionTest, BriefingTellsTheMissionAndItsStoredStars) {
    struct Case {
        int id;
        int stored;
        const char* nb;
        const char* name;
        const char* time;
        const char* goal;
        const char* prize;
        const char* objective;
    };
    const Case cases[] = {
        {1, 2, "- 任务 1 - ", "跟踪码头工人", "时间 : 01:20", "1 500", "500",
         "得到 <color=#00ff00ff>1500</color> 漂移点 在 <color=#00ff00ff>01:20</color>赢得 <color=#00ff00ff>500</color> 漂移硬币"},
        {22, 0, "- 任务 22 - ", "速度跟踪", "时间 : 02:30", "18 700", "3500",
         "得到 <color=#00ff00ff>18700</color> 漂移点 在 <color=#00ff00ff>02:30</color>赢得 <color=#00ff00ff>3500</color> 漂移硬币"},
    };
    // One box serves both cases, so the second show must replace every text and the star count
    // left by the first.
    LoadingMissionGui& b = add<LoadingMissionGui>("LoadingMissionBox");
    for (const Case& c : cases) {
        // Keys use the mission's id while AllMissions is indexed from zero: mission 22 is stored
        // as "mission_22" and sits at index 21.
        eng->store().setInt("mission_" + std::to_string(c.id), c.stored);
        Config.currentMISSION = &Config.AllMissions[c.id - 1];
        b.showLoadingMission(true, LoadingMissionGui::kBriefing);
        EXPECT_TRUE(b.UILoadingMission && !b.UIRefuel) << c.id;
        EXPECT_EQ(b.NbMission, c.nb);
        EXPECT_EQ(b.NameMission, c.name);
        EXPECT_EQ(b.starsShown, c.stored);
        EXPECT_EQ(b.Label1, "圈 : 1");
        EXPECT_EQ(b.Label2, c.time);
        EXPECT_EQ(b.Label3, "奖金 : +10% +20%");
        EXPECT_EQ(b.DriftPointGoal, c.goal);
        EXPECT_EQ(b.DriftCoinsPrize, c.prize);
        EXPECT_EQ(b.Objective, c.objective);
    }
}

TEST_F(MissionTest, StartButtonAfterTheLoadingOrAtOnceWithoutAdvertisements) {
    struct Case {
        const char* name;
        bool noAds;
        int type;
        // The two times bracket the delay: still hidden at 3.7 s and shown by 3.85 s means it ends
        // somewhere between them.
        double notYetS;  // the button is still hidden after this long
        double shownS;   // and shown after this long
    };
    const Case cases[] = {
        {"briefing", false, LoadingMissionGui::kBriefing, 3.7, 3.85},
        {"refuel", false, LoadingMissionGui::kRefuel, 3.7, 3.85},
        {"briefing without advertisements", true, LoadingMissionGui::kBriefing, 0.0, kFrame},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no box or running delay of the previous case can affect
        // this one.
        newEngine();
        Config.NOADS = c.noAds;
        Config.currentMISSION = &Config.AllMissions[0];
        LoadingMissionGui& b = add<LoadingMissionGui>("LoadingMissionBox");
        b.showLoadingMission(true, c.type);
        // The briefing and the refuel break have separate button and loading flags; the references
        // let the same checks serve both.
        bool& go = c.type == LoadingMissionGui::kRefuel ? b.BtGoFUEL : b.BtGo;
        bool& loading = c.type == LoadingMissionGui::kRefuel ? b.BtLoadingFUEL : b.BtLoading;
        run(c.notYetS);
        EXPECT_FALSE(go) << c.name;
        EXPECT_TRUE(loading) << c.name;
        // Runs only the remainder, so the time since the show is shownS: 3.7 + 0.15 = 3.85 s.
        run(c.shownS - c.notYetS);
        EXPECT_TRUE(go) << c.name;
        EXPECT_FALSE(loading) << c.name;
        if (c.type == LoadingMissionGui::kRefuel) {
            EXPECT_FLOAT_EQ(b.foregroundProgress, 1.0f) << c.name;
        }
    }
}

TEST_F(MissionTest, LoadingIndicatorCyclesAndFreezesWithTheGame) {
    Config.currentMISSION = &Config.AllMissions[0];
    LoadingMissionGui& b = add<LoadingMissionGui>("LoadingMissionBox");
    b.showLoadingMission(true, LoadingMissionGui::kBriefing);
    // The dots grow from none to three and shrink again, one step each 0.2 s. The extra frame in
    // the loop carries the run over the edge of a step.
    const char* want[] = {"加载", "加载.", "加载..", "加载...", "加载..", "加载.", "加载"};
    for (const char* w : want) {
        run(0.2 + kFrame);
        EXPECT_EQ(b.Loading, w);
    }
    // The loop has used up far less than the 3.7 s at which the button is still hidden, so these
    // 10 s would reveal it if paused time counted.
    eng->time().setTimeScale(0.0f);
    run(10.0);
    EXPECT_FALSE(b.BtGo) << "a paused game does not count the loading";
    eng->time().setTimeScale(1.0f);
    // Time runs again from here, so only hiding the box can keep the button away during the 5 s,
    // which is longer than the whole delay.
    b.showLoadingMission(false, LoadingMissionGui::kBriefing);
    run(5.0);
    EXPECT_FALSE(b.BtGo) << "a briefing left early stops counting";
}

TEST_F(MissionTest, RefuelBreakShowsTheRecords) {
    // Both records are converted for display: 12.34 is cut to one decimal, and 30.2 appears as
    // 121, which matches 4 × 30.2 = 120.8 rounded.
    Config.DistanceKM = 12.34f;
    Config.MaxSpeed = 30.2f;
    eng->store().setInt("findstars", 3);
    LoadingMissionGui& b = add<LoadingMissionGui>("LoadingMissionBox");
    b.showLoadingMission(true, LoadingMissionGui::kRefuel);
    EXPECT_TRUE(b.UIRefuel && !b.UILoadingMission);
    EXPECT_EQ(b.KMtext, "总距离 : 12.3 千米");
    EXPECT_EQ(b.Speedtext, "最大速度 : 121 km/h");
    EXPECT_EQ(b.Startext, "得到奖金: 3 / 10");
}

TEST_F(MissionTest, LostScreenTellsWhyAndOffersTheRightRetry) {
    struct Case {
        const char* name;
        // Zero means free ride, with a plain retry and no abort button; the other steps used here
        // belong to a mission and offer both.
        int missionStep;
        const char* explication;
        bool triggerCar;
        const char* shown;
        const char* retry;
        bool abort;
    };
    // The order matters: the second case gives no reason and expects the text that the first one
    // left in the same box.
    const Case cases[] = {
        {"mission lost on time", 2, "时间到了", false, "时间到了", "重试任务", true},
        {"no reason keeps the previous one", 3, "", false, "时间到了", "重试任务", true},
        {"traffic accident wins over any reason", 2, "时间到了", true, LostGui::kTrafficAccident, "重试任务", true},
        {"mishap in free ride", 0, "掉进水里", false, "掉进水里", "重来", false},
    };
    LostGui& lost = add<LostGui>("LostBox");
    lost.links = recordingLinks();
    Config.currentMISSION = &Config.AllMissions[4];
    for (const Case& c : cases) {
        Config.MissionStep = c.missionStep;
        Config.failedExplication = c.explication;
        Config.isTriggerCar = c.triggerCar;
        journal.clear();
        lost.showLost(true);
        // Checks at 0.9 s and then at 1.1 s, on either side of the one second wait.
        run(0.9);
        EXPECT_FALSE(lost.panelShown) << c.name << ": the panel waits a second";
        run(0.2);
        EXPECT_TRUE(lost.panelShown) << c.name;
        EXPECT_EQ(calls("showLost(1)"), 1) << c.name;
        EXPECT_EQ(lost.textFailedExplication, c.shown) << c.name;
        EXPECT_EQ(lost.myRetry, c.retry) << c.name;
        EXPECT_EQ(lost.myBTAbortMission, c.abort) << c.name;
        // The reason is used up by the show, so it cannot turn up again at a later loss.
        EXPECT_TRUE(Config.failedExplication.empty()) << c.name;
        // Hides the panel again; the next case expects it to be hidden at 0.9 s.
        lost.showLost(false);
    }
    lost.showLost(true);
    lost.showLost(false);
    run(2.0);
    EXPECT_FALSE(lost.panelShown) << "a retry before the panel appeared cancels it";

    lost.OnClickRetryMission();
    EXPECT_EQ(calls("onClickLostEndRetry"), 1);
    lost.onClick_Home();
    // The change to the menu scene is looked for only after a frame has run.
    eng->frame(kFrame);
    EXPECT_EQ(eng->scene()->name(), "menu");
}

}  // namespace
