// Mission runs on a short synthetic course: the phases of a whole run, the verdicts and stars, the
// passing and wrong-way rules, pause, traffic touches, broken courses, forced respawns, and many
// runs in one process without anything piling up.
#include "MissionRunFixture.h"

#include "game/car/PlayerMove.h"
#include "game/core/SettingsKeys.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/ManageDialog.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/missions/TrackNode.h"

#include "engine/base/Quat.h"
#include "engine/render/LedSign.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using missions_test::RunGround;
using Step = ConfigState;

// Holds the throttle until the run reaches its finish line (or ends otherwise).
void driveToFinish(RunGround& g) {
    // Gives up after 20 s without failing, so callers must check the step themselves. The key is
    // released either way, which keeps the throttle from starting the next phase.
    g.keys->up = true;
    g.runUntil([] { return Config.Step == Step::stepWinMission || Config.Step == Step::stepFinFailed; }, 20.0);
    g.keys->up = false;
}

TEST(MissionRun, TheCarWaitsAtTheNearestSpotAndTheFirstThrottleStartsTheDrive) {
    RunGround g;
    ASSERT_TRUE(g.manager && g.car);
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
    EXPECT_EQ(Config.MissionStep, Step::mstepNone);
    // The car was built at z = -30; z = -10 is spot 1's respawn point, so the manager moved it
    // there during the first frame.
    EXPECT_NEAR(g.car->transform().position().z, -10.0f, 0.5f);
    EXPECT_TRUE(Config.showGUI) << "controls shown, whichever start came first";
    g.keys->up = true;
    g.run(1.0);
    EXPECT_EQ(Config.Step, Step::stepInGame);
    // Half a metre beyond the waiting place is more than settling on the ground would give, so the
    // throttle really moved the car.
    EXPECT_GT(g.car->transform().position().z, -9.5f);
}

TEST(MissionRun, TheNearestSpotByPlanarDistanceFirstOnTiesAndBeyondTenThousand) {
    struct Case {
        const char* name;
        glm::vec3 car;
        int spot;
    };
    // Worked distances: (150, 145) lies 150 m across and 155 m along from both respawn points, a
    // true tie. From (20000, 20000) spot 2 is nearer, yet at about 27,900 m it is beyond the
    // 10,000 limit, so the first spot is taken as the fallback.
    const Case cases[] = {
        {"near spot 2", {290, 0, 290}, 2},
        {"equally far: the first", {150, 0, 145}, 1},
        {"more than 10000 from both: the first", {20000, 0, 20000}, 1},
        {"height ignored", {0, 500, -12}, 1},
    };
    RunGround g;
    for (const Case& c : cases) {
        g.car->transform().setPosition(c.car);
        // A null spot asks the manager to pick one from the car's present position, which is why
        // the car is moved first.
        g.manager->SpawnCar(nullptr);
        const glm::vec3 want = c.spot == 1 ? glm::vec3(0, 0.05f, -10) : glm::vec3(300, 0.05f, 300);
        EXPECT_LT(glm::length(g.car->transform().position() - want), 0.01f) << c.name;
    }
}

TEST(MissionRun, AWholeRunMovesThroughEveryPhaseAndPaysAtTheVerdict) {
    RunGround g;
    g.manager->onClickMissionsShow();
    EXPECT_EQ(Config.Step, Step::stepShowMissions);
    g.manager->PreLaunchMission(g.manager->GetStartMissionFromSpotId(1), 1);
    EXPECT_EQ(Config.Step, Step::stepLoadingMission);
    EXPECT_EQ(Config.MissionStep, Step::mstepLoading);
    // The two waits bracket the briefing delay: nothing after 0.9 s, exactly one briefing after
    // 1.1 s.
    g.run(0.9);
    EXPECT_EQ(g.events("briefing"), 0);
    g.run(0.2);
    EXPECT_EQ(g.events("briefing"), 1);
    g.manager->onClickLaunchMission();
    g.eng->frame(RunGround::kFrame);
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
    EXPECT_EQ(Config.MissionStep, Step::mstepInGame);
    ASSERT_NE(g.track(), nullptr);
    // Taken before any throttle and compared one second later, to show that being launched does
    // not yet start the clock.
    const float clock = g.track()->TimeLeft;
    g.run(1.0);
    EXPECT_FLOAT_EQ(g.track()->TimeLeft, clock) << "the clock waits for the first throttle";
    // One subscriber means the run is listening for drifts. The count must be back at zero after
    // the close, or a later run would be told twice.
    EXPECT_EQ(g.physics->GetDriftPointFunc.size(), 1u);

    // 1700 lies between mission 1's two-star mark of 1650 and its three-star mark of 1800, hence
    // the two stars expected below.
    g.bank(1700);
    driveToFinish(g);
    EXPECT_EQ(Config.Step, Step::stepWinMission);
    EXPECT_EQ(Config.MissionStep, Step::mstepEnd);
    EXPECT_EQ(g.events("node"), RunGround::kNodes);
    EXPECT_FALSE(g.manager->won()) << "judged only after the wait";
    // The verdict falls within 0.6 s of the line for a car that isn't drifting; the win panel
    // needs about another second after it.
    g.run(0.6);
    ASSERT_TRUE(g.manager->won());
    EXPECT_EQ(Config.winNbStar, 2);
    EXPECT_EQ(Config.COINS, 550) << "paid at the verdict, before the panel";
    EXPECT_EQ(SettingsKeys::mission(1).read(g.eng->store()), 2);

    // Back before the panel is up keeps the win screen coming; afterwards it closes it.
    g.manager->onBackWinEnd();
    EXPECT_EQ(Config.Step, Step::stepWinMission);
    g.run(1.1);
    ASSERT_TRUE(g.win->panelShown);
    g.manager->onBackWinEnd();
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
    EXPECT_EQ(Config.MissionStep, Step::mstepNone);
    // Gives the removal of the scenery a frame to finish before the scene is searched for it.
    g.eng->frame(RunGround::kFrame);
    EXPECT_EQ(g.manager->scenery(), nullptr);
    EXPECT_EQ(g.eng->scene()->find("M1-prefab"), nullptr);
    EXPECT_TRUE(g.physics->GetDriftPointFunc.empty());
    // A second close, or a stray clear, does nothing.
    g.manager->onClickWinEndMission();
    g.manager->ClearMission();
    EXPECT_EQ(Config.COINS, 550);
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
}

// Each case gets a fresh ground, so no points, damage or changed time limit carries over to the
// next. The reason text is checked only for losses and the stars only for wins.
TEST(MissionRun, VerdictsFollowTheGoalTheClockAndTheDamage) {
    struct Case {
        const char* name;
        int mission;
        int points;       // banked before the finish
        float timeLimit;  // 0: the catalogue's
        int hits;         // crashes 2.5 s apart while driving
        bool won;
        int stars;
        std::string reason;
    };
    // Mission 1 needs 1500 points: 1499 falls short by one, and that 1 appears in the message. Two
    // stars begin at 1650 and three at 1800, each tested at the mark and one point below. Mission
    // 17 is among those where damage counts; 7000 points meet its goal but stay below two stars.
    const Case cases[] = {
        {"goal missed by one", 1, 1499, 0, 0, false, 0, "没有足够的漂移点 : <color=orange>1</color>"},
        {"goal met exactly", 1, 1500, 0, 0, true, 1, ""},
        {"below the two-star mark", 1, 1649, 0, 0, true, 1, ""},
        {"two-star mark", 1, 1650, 0, 0, true, 2, ""},
        {"below the three-star mark", 1, 1799, 0, 0, true, 2, ""},
        {"three-star mark", 1, 1800, 0, 0, true, 3, ""},
        {"time out", 1, 5000, 0.5f, 0, false, 0, TrackMain::kTextTimeUp},
        {"one hit survives", 17, 7000, 0, 1, true, 1, ""},
        {"second hit wrecks", 17, 7000, 0, 2, false, 0, TrackMain::kTextWrecked},
    };
    for (const Case& c : cases) {
        RunGround g;
        // Changed after the ground has filled the catalogue and before the launch reads it.
        if (c.timeLimit > 0.0f) Config.AllMissions[c.mission - 1].opt2 = c.timeLimit;
        g.launch(c.mission);
        g.bank(c.points);
        g.keys->up = true;
        // The hits must fall in a run that is under way, so the car drives briefly before the
        // first one.
        g.run(0.2);
        for (int h = 0; h < c.hits; ++h) {
            g.physics->NewCarDamage();
            g.physics->NewCarDamage();  // the same crash twice counts once
            // The pause must outlast the time in which a repeated hit is ignored; otherwise the
            // second crash would be merged into the first. It is skipped after the last hit, so
            // the car can go on to the finish.
            if (h + 1 < c.hits) g.run(2.1);
        }
        driveToFinish(g);
        g.run(0.6);
        EXPECT_EQ(g.manager->won(), c.won) << c.name;
        if (c.won) {
            EXPECT_EQ(Config.winNbStar, c.stars) << c.name;
        } else {
            EXPECT_EQ(Config.Step, Step::stepFinFailed) << c.name;
            // The verdict comes first and the panel about a second later, so the message can't be
            // read from the lost box before this wait.
            g.run(1.1);  // the lost panel takes the message
            auto* lost = g.eng->scene()->findIncludingInactive("LostBox")->getComponent<LostGui>();
            EXPECT_EQ(lost->textFailedExplication, c.reason) << c.name;
        }
    }
}

TEST(MissionRun, TheCourseIsPassedNodeByNodeAndLapByLap) {
    RunGround g;
    // `opt1` holds the number of laps. It is set after the ground is built, because the
    // constructor refills the catalogue.
    Config.AllMissions[0].opt1 = 2;
    // Two nodes up a straight; the car is put back before node "1" for the second lap.
    g.course = [](engine::Scene& scene, engine::Object& path) {
        // Nodes at z = 15 and 30; with two of them, a lap ends when the second is passed.
        for (float z : {15.0f, 30.0f}) scene.createObject("n", &path).transform().setPosition({0.0f, 0.0f, z});
        TrackPath::Prepare(path);
    };
    g.launch(1);
    TrackMain* t = g.track();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->NbLap, 2);
    // The goal marker floats over the node to take next, and only while the run is on.
    engine::Object* marker = t->GoalMarker.get();
    ASSERT_NE(marker, nullptr);
    // Compares x and z to the millimetre but allows half a metre in height, since the marker
    // floats. An inactive marker never counts as being over a node.
    auto markerOver = [&](const engine::Object* node) {
        const glm::vec3 m = marker->transform().position(), n = node->transform().position();
        return marker->activeSelf() && std::fabs(m.x - n.x) < 1e-3f && std::fabs(m.z - n.z) < 1e-3f && std::fabs(m.y - n.y) < 0.5f;
    };
    EXPECT_TRUE(markerOver(t->firstNode.get()));
    g.keys->up = true;
    ASSERT_TRUE(g.runUntil([&] { return t->goalNode.get() != t->firstNode.get(); }, 10.0));
    // The marker is checked one frame after the goal changes, so the order of updates within a
    // frame doesn't matter.
    g.eng->frame(RunGround::kFrame);
    EXPECT_TRUE(markerOver(t->goalNode.get()));
    ASSERT_TRUE(g.runUntil([&] { return t->currentLap == 2; }, 10.0));
    EXPECT_EQ(g.events("lap"), 1);
    EXPECT_EQ(t->goalNode.get(), t->firstNode.get());
    g.keys->up = false;
    // After lap one the car is beyond z = 30 and so already past node "1" at z = 15. Without
    // putting it back, the second lap's nodes would count as passed at once. Its speed is cleared
    // so that it starts the lap from rest.
    g.car->transform().setPosition({0.0f, 0.05f, 0.0f});
    g.body->setVelocity(glm::vec3(0.0f));
    driveToFinish(g);
    EXPECT_EQ(Config.Step, Step::stepWinMission);
    // Two nodes on each of two laps.
    EXPECT_EQ(g.events("node"), 4);
    g.eng->frame(RunGround::kFrame);
    EXPECT_FALSE(marker->activeSelf());
}

TEST(MissionRun, TheFinishWaitsLongerForADriftAndTheClockComesFirst) {
    {
        RunGround g;
        g.launch(1);
        g.bank(1500);
        g.keys->up = true;
        // Node "3" is the last, so the next pass is the finish.
        ASSERT_TRUE(g.runUntil([&] { return g.track()->goalNode.get()->name() == "3"; }, 10.0));
        // Held in a scoring slide up to the line.
        while (Config.Step == Step::stepInGame) {
            // Set again before every frame, so that the car still counts as drifting in the very
            // frame that crosses the line.
            g.physics->isDrifting = true;
            g.physics->delayDrift = 1.2f;
            g.eng->frame(RunGround::kFrame);
        }
        g.keys->up = false;
        ASSERT_EQ(Config.Step, Step::stepWinMission);
        // 3.3 s and then 3.6 s bracket the 3.5 s wait that a drifting car gets.
        g.run(3.3);
        EXPECT_FALSE(g.manager->won()) << "3.5 s for a drifting car";
        g.run(0.3);
        EXPECT_TRUE(g.manager->won());
    }
    {
        // The clock runs out in the frame the car crosses the line: lost, no finish.
        RunGround g;
        g.launch(1);
        g.bank(5000);
        g.keys->up = true;
        ASSERT_TRUE(g.runUntil([&] { return g.track()->goalNode.get()->name() == "3"; }, 10.0));
        // A frame lasts about 0.0167 s, so 0.001 s left runs out in the next one. The car is put
        // at z = 60, beyond the last node at 45, in the same step, so both endings are due
        // together and only their order decides.
        g.track()->TimeLeft = 0.001f;
        g.car->transform().setPosition({0.0f, 0.05f, 60.0f});
        g.eng->frame(RunGround::kFrame);
        EXPECT_EQ(Config.Step, Step::stepFinFailed);
        EXPECT_EQ(g.events("finish"), 0);
        // Longer than the longest wait for a verdict, so a finish wrongly scheduled behind the
        // loss would show up as a win or as a second result.
        g.run(4.0);
        EXPECT_FALSE(g.manager->won());
        EXPECT_EQ(g.events("result"), 1);
    }
}

// The throttle is never pressed here: the sign changes text by itself, even while the clock is
// still waiting.
TEST(MissionRun, TheRoadSignShowsTheNameThenTheLap) {
    for (int laps : {1, 2}) {
        RunGround g;
        Config.AllMissions[0].opt1 = static_cast<float>(laps);
        g.launch(1);
        auto* sign = g.manager->scenery()->child("LedSign")->getComponent<engine::render::LedSign>();
        ASSERT_NE(sign, nullptr);
        // The first text is the mission's `line1`.
        EXPECT_EQ(sign->text(), Config.AllMissions[0].line1);
        g.run(10.1);
        // A single lap is the last one too, so its sign goes straight to the finish text; with two
        // laps it counts them.
        EXPECT_EQ(sign->text(), laps == 1 ? "Finish!" : "LAP|1/2") << laps;
    }
}

TEST(MissionRun, PassingAndWrongWayRules) {
    // Node at the origin facing +z.
    struct Pass {
        float carZ;
        bool passed;
    };
    // The 3 m to the side and 1 m up must make no difference: only the distance along the node's
    // forward direction counts. The values of 1 cm on either side place the limit at the node
    // itself.
    for (const Pass& p : {Pass{-5.0f, false}, Pass{-0.01f, false}, Pass{0.01f, true}, Pass{5.0f, true}}) {
        EXPECT_EQ(TrackNode::Passed({0, 0, 0}, {0, 0, 1}, {3.0f, 1.0f, p.carZ}), p.passed) << p.carZ;
    }
    struct Way {
        float yawDeg;
        bool wrong;
    };
    // The limit lies between 119.5 and 120.5 degrees off the node's heading. -150 and -100 show
    // that turning left is judged by the same angle as turning right.
    for (const Way& w : {Way{0, false}, Way{90, false}, Way{119.5f, false}, Way{120.5f, true}, Way{180, true},
                         Way{-150, true}, Way{-100, false}}) {
        // Both headings carry the same 30 degrees, so a rule that looked at the car's absolute yaw
        // instead of the difference would fail.
        EXPECT_EQ(TrackNode::WrongWay(engine::quat::euler(0, 30, 0), engine::quat::euler(0, 30 + w.yawDeg, 0)), w.wrong)
            << w.yawDeg;
    }

    // On the course: turned back while driving, the sign comes after 1.5 s and the car is put back
    // facing the node, still, 3 s later.
    RunGround g;
    g.launch(1);
    g.keys->up = true;
    // The wrong-way rule is for a car that is driving, so the run is started before the car is
    // turned.
    g.run(0.3);
    g.keys->up = false;
    g.car->transform().setRotation(engine::quat::euler(0, 180, 0));
    g.run(1.7);
    EXPECT_TRUE(g.physics->isWrongWay);
    // The sign is already up, so at most 3 s remain until the car is put back and a 4 s limit is
    // enough.
    ASSERT_TRUE(g.runUntil([&] { return g.events("wrong_way_reset") > 0; }, 4.0));
    EXPECT_FALSE(g.physics->isWrongWay);
    // The nodes lie towards +z, so a forward z near 1 means the car faces the course again.
    EXPECT_GT(g.car->transform().forward().z, 0.9f);
}

TEST(MissionRun, PauseFreezesTheClock) {
    RunGround g;
    g.launch(1);
    g.keys->up = true;
    g.run(0.5);
    ASSERT_EQ(Config.Step, Step::stepInGame);
    auto* pause = g.eng->scene()->findIncludingInactive("PauseBox")->getComponent<PauseGui>();
    // The same call pauses and resumes, depending on the state it finds.
    pause->askForPause();
    ASSERT_EQ(Config.Step, Step::stepPause);
    // Read after the pause began, so the frames that led up to it don't count against the
    // comparison.
    const float clock = g.track()->TimeLeft;
    g.run(3.0);
    EXPECT_FLOAT_EQ(g.track()->TimeLeft, clock);
    pause->askForPause();
    g.run(1.0);
    // One second of play after three paused ones must cost one second; the margin of 0.05 s is
    // three frames.
    EXPECT_NEAR(g.track()->TimeLeft, clock - 1.0f, 0.05f);
}

TEST(MissionRun, TrafficLosesADriveNotAScreenAndTheListHoldsTheCar) {
    RunGround g;
    g.keys->up = true;
    g.run(2.0);
    // The return value tells whether the touch was taken as a loss. In free ride it is, with no
    // mission involved, so the mission step stays at none.
    EXPECT_TRUE(g.manager->TrafficTouched()) << "free ride";
    EXPECT_EQ(Config.Step, Step::stepFinFailed);
    EXPECT_EQ(Config.MissionStep, Step::mstepNone);
    EXPECT_TRUE(Config.isTriggerCar);
    // The drive is already lost here. A second loss would restart the lost screen.
    EXPECT_FALSE(g.manager->TrafficTouched()) << "the lost screen";
    g.manager->onClickLostEndRetry();
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady) << "retry puts the car back in free ride";
    g.keys->up = false;
    g.run(1.0);
    // The free-ride speed cap, kept for comparison at the end of the briefing part and again after
    // the run.
    const float cap = g.physics->GetMaxspeed();
    g.manager->onClickMissionsShow();
    g.run(3.0);
    EXPECT_LT(glm::length(g.body->velocity()), 1.0f) << "the car is held under the list";
    EXPECT_FALSE(g.manager->TrafficTouched()) << "list";
    // A null spot is accepted: the briefing phase begins all the same.
    g.manager->PreLaunchMission(nullptr, 1);
    EXPECT_FALSE(g.manager->TrafficTouched()) << "briefing";
    EXPECT_EQ(Config.Step, Step::stepLoadingMission);
    // A loss before the run was set up (here in the briefing) and its retry leave the cap alone.
    g.manager->GetStartMissionFromSpotId(1)->Speed_M = 60.0f;
    g.manager->LostMission();
    g.manager->onClickLostEndRetry();
    EXPECT_FLOAT_EQ(g.physics->GetMaxspeed(), cap);
    // Leaves the briefing that the retry opened, so the launch below starts from free ride.
    g.manager->onClickAbortMission();

    g.launch(1);
    g.keys->up = true;
    g.run(0.5);
    // The spot's cap holds only now that the run has been set up.
    EXPECT_FLOAT_EQ(g.physics->GetMaxspeed(), 60.0f);
    // With this switch on, a touch is ignored even in a running mission; switching it off again
    // makes the very same call a loss.
    g.eng->store().setString(SettingsKeys::switch301.name, "1");
    EXPECT_FALSE(g.manager->TrafficTouched()) << "switch 301 on";
    g.eng->store().setString(SettingsKeys::switch301.name, "0");
    EXPECT_TRUE(g.manager->TrafficTouched());
    EXPECT_EQ(Config.Step, Step::stepFinFailed);
    EXPECT_TRUE(Config.isTriggerCar);
    g.manager->onClickLostEndAbort();
    // Leaving the run must give back the earlier cap, otherwise free ride would keep the mission's
    // 60.
    EXPECT_FLOAT_EQ(g.physics->GetMaxspeed(), cap);
}

TEST(MissionRun, TheRefuelBreakComesInFreeRideOnly) {
    RunGround g;
    auto* screen = g.eng->scene()->findIncludingInactive("LoadingMissionBox")->getComponent<LoadingMissionGui>();
    g.keys->up = true;
    g.run(1.0);
    g.manager->LoadingRefuel();
    EXPECT_EQ(Config.Step, Step::stepRefuel);
    // The refuel panel appears between 1.7 and 1.9 s after the call, though the step changes at
    // once.
    g.run(1.7);
    EXPECT_FALSE(screen->panelShown);
    g.run(0.2);
    EXPECT_TRUE(screen->panelShown);
    // The refuel break shares its screen with the mission briefing; the type tells which of the
    // two is showing.
    EXPECT_EQ(screen->typeLoading, LoadingMissionGui::kRefuel);
    g.manager->onClickLoadingRefuelEnd();
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
    EXPECT_EQ(Config.MissionStep, Step::mstepNone);

    g.launch(1);
    // Compared with whatever step the launch left, since the point is only that the call changes
    // nothing.
    const int step = Config.Step;
    g.manager->LoadingRefuel();
    EXPECT_EQ(Config.Step, step) << "no refuel during a run";
}

TEST(MissionRun, ABrokenCourseFailsTheLaunchOnce) {
    struct Case {
        const char* name;
        std::function<void(engine::Scene&, engine::Object&)> course;
    };
    // Two ways for a course to be unusable: the path has no node "1" to begin with, or its chain
    // breaks off. In the second, Prepare links three good nodes and the link from "2" is then
    // emptied, so the fault lies beyond the first node.
    const Case cases[] = {
        {"no node 1",
         [](engine::Scene& s, engine::Object& p) {
             s.createObject("2", &p).addComponent<TrackNode>();
         }},
        {"unlinked node",
         [](engine::Scene& s, engine::Object& p) {
             for (float z : {15.0f, 30.0f, 45.0f}) s.createObject("n", &p).transform().setPosition({0, 0, z});
             TrackPath::Prepare(p);
             p.child("2")->getComponent<TrackNode>()->nextNode = {};
         }},
    };
    for (const Case& c : cases) {
        RunGround g;
        g.course = c.course;
        g.launch(1);
        // A single failure event and no launch event: the launch is not tried again in later
        // frames, and it is never reported as started.
        EXPECT_EQ(g.events("launch_failed"), 1) << c.name;
        EXPECT_EQ(g.events("launch"), 0) << c.name;
        EXPECT_EQ(Config.Step, Step::stepInGameButNotReady) << c.name;
        EXPECT_EQ(Config.MissionStep, Step::mstepNone) << c.name;
        EXPECT_FALSE(g.manager->missionSetUp()) << c.name;
        // Time for the rejected scenery to be removed. Neither the prefab nor a drift subscription
        // may survive the failure.
        g.run(1.0);
        EXPECT_EQ(g.eng->scene()->find("M1-prefab"), nullptr) << c.name;
        EXPECT_TRUE(g.physics->GetDriftPointFunc.empty()) << c.name;
    }
}

// Walks retry, launch and abort with no car in the scene. After the destroy call the ground's
// `car`, `physics` and `body` pointers must not be used, so only the manager and the scene are
// checked.
TEST(MissionRun, ARunOutlivesItsCar) {
    RunGround g;
    g.launch(1);
    g.keys->up = true;
    g.run(0.5);
    // The chase camera keeps its target's transform, so it goes with the car here.
    g.car->destroy();
    g.eng->scene()->find(CameraMove::kObjectName)->destroy();
    g.run(1.0);
    // A retry followed by a launch makes the manager look for the car again at each stage, with
    // frames between them so that its delayed steps run as well.
    g.manager->onClickRetryingMission();
    g.run(1.0);
    g.manager->onClickLaunchMission();
    g.run(1.0);
    g.manager->onClickAbortMission();
    g.run(0.5);
    EXPECT_EQ(Config.MissionStep, Step::mstepNone);
    EXPECT_EQ(g.eng->scene()->find("M1-prefab"), nullptr);
}

TEST(MissionRun, AForcedPlaceOfOneWinDoesNotMoveTheNextAndLateDriftsChangeNothing) {
    RunGround g;
    // Makes the prefab carry a "ForceRespawn" object at x = 50, far from the course, which runs
    // along x = 0.
    g.forceRespawn = true;
    g.launch(1);
    g.bank(1500);
    driveToFinish(g);
    g.run(2.0);
    g.manager->onClickWinEndMission();
    EXPECT_NEAR(g.car->transform().position().x, 50.0f, 0.01f);
    // The car is placed at rest; speed left over from the finish would carry it away from the
    // spot.
    EXPECT_FLOAT_EQ(glm::length(g.body->velocity()), 0.0f);

    // Read when the next scenery is made, so the second run has no forced place. No points are
    // banked for it either: the 1500 of the first run must not count here.
    g.forceRespawn = false;
    g.launch(1);
    driveToFinish(g);
    g.run(0.6);
    ASSERT_EQ(Config.Step, Step::stepFinFailed);  // no points: goal missed
    // After a missed goal this holds the points that were short. The lost screen's figure must not
    // change when a drift ends late.
    const float missing = Config.currentScore;
    g.bank(5000);
    EXPECT_FLOAT_EQ(Config.currentScore, missing) << "a drift after the verdict";
    const glm::vec3 at = g.car->transform().position();
    g.manager->onClickLostEndAbort();
    // A zero position stands for "no forced place", so the abort takes the car to its spot.
    EXPECT_EQ(Config.ForcePositionCopter, glm::vec3(0.0f));
    EXPECT_NE(g.car->transform().position(), at);  // back at the spot
    EXPECT_FLOAT_EQ(glm::length(g.body->velocity()), 0.0f);
}

// Pausing over the mission list and restarting (重来) from there is a respawn into free ride: no
// panel of another phase may stay on screen under the live controls.
TEST(MissionRun, ARestartFromThePauseOverTheListLeavesNoPanelUp) {
    RunGround g;
    g.run(0.5);
    auto* pause = g.eng->scene()->findIncludingInactive("PauseBox")->getComponent<PauseGui>();
    auto* list = g.eng->scene()->findIncludingInactive("MissionsBox")->getComponent<MissionsGui>();
    ManageDialog* dialogs = ManageDialog::Of(*g.eng->scene());
    ASSERT_NE(dialogs, nullptr);
    // The list must be on screen before the pause, since the panel under the pause menu is the one
    // that could stay behind.
    g.manager->onClickMissionsShow();
    g.run(0.2);
    ASSERT_TRUE(dialogs->isShown(ManageDialog::kMissions));
    pause->askForPause();
    ASSERT_EQ(Config.Step, Step::stepPause);
    pause->onClick_Retry();
    g.run(0.2);
    EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
    EXPECT_EQ(Config.MissionStep, Step::mstepNone);
    EXPECT_FALSE(list->panelShown);
    // `shownPanel` gives the panel count, one past the last valid index, when no panel is up. This
    // catches any panel left open, not just the list.
    EXPECT_EQ(dialogs->shownPanel(), ManageDialog::kPanelCount) << "panel " << dialogs->shownPanel() << " stayed up";
    EXPECT_TRUE(Config.showGUI);
}

// A loss cancels whatever the manager had scheduled: the briefing of a mission just picked, or the
// refuel screen of an empty tank, never comes up over the lost screen.
TEST(MissionRun, ALossCancelsTheScreensStillToCome) {
    struct Case {
        const char* name;
        std::function<void(RunGround&)> start;
    };
    // Both starts schedule a screen for later and change the step at once, so each leaves
    // something pending for the loss to cancel.
    const Case cases[] = {
        {"briefing", [](RunGround& g) { g.manager->PreLaunchMission(nullptr, 1); }},
        {"refuel", [](RunGround& g) { g.manager->LoadingRefuel(); }},
    };
    for (const Case& c : cases) {
        RunGround g;
        g.run(0.5);
        auto* screen = g.eng->scene()->findIncludingInactive("LoadingMissionBox")->getComponent<LoadingMissionGui>();
        c.start(g);
        // 0.3 s is well before either screen is due, the briefing after about 1 s and the refuel
        // panel after about 1.8 s. The 4 s that follow reach beyond both.
        g.run(0.3);
        g.manager->LostMission();
        g.run(4.0);
        EXPECT_EQ(Config.Step, Step::stepFinFailed) << c.name;
        EXPECT_FALSE(screen->panelShown) << c.name;
        EXPECT_EQ(g.events("briefing"), 0) << c.name;
    }
}

// A forced place belongs to the win that set it: win at a course with one, retry from the win
// screen, leave the briefing, then win at a course without one: the car stays at that finish.
TEST(MissionRun, AForcedPlaceIsClearedByARetryAndAnAbortBeforeTheNextWin) {
    RunGround g;
    // The first course has a forced place; the second, further down, has none.
    g.forceRespawn = true;
    g.launch(1);
    g.bank(1500);
    driveToFinish(g);
    // Covers the verdict, about half a second after the line, and the win panel roughly a second
    // later.
    g.run(2.0);
    ASSERT_TRUE(g.manager->won());
    // Shows that the win did set a place; without this the checks for zero below would prove
    // nothing.
    ASSERT_NE(Config.ForcePositionCopter, glm::vec3(0.0f));
    g.manager->onClickRetryMission();
    EXPECT_EQ(Config.Step, Step::stepLoadingMission);
    // The retry itself clears the place, before the abort is called, so each of the two steps is
    // checked separately.
    EXPECT_EQ(Config.ForcePositionCopter, glm::vec3(0.0f));
    g.manager->onClickAbortMission();
    EXPECT_EQ(Config.ForcePositionCopter, glm::vec3(0.0f));

    g.forceRespawn = false;
    g.launch(1);
    g.bank(1500);
    driveToFinish(g);
    g.run(2.0);
    ASSERT_TRUE(g.manager->won());
    // Taken after the wait, once the car has slowed, as the place it should still be at when the
    // win is closed.
    const glm::vec3 finish = g.car->transform().position();
    g.manager->onClickWinEndMission();
    EXPECT_LT(glm::length(g.car->transform().position() - finish), 0.5f) << "moved to the first win's place";
    EXPECT_EQ(Config.ForcePositionCopter, glm::vec3(0.0f));
    // The rotation is cleared along with the position; a leftover would turn the car after a later
    // win.
    EXPECT_EQ(Config.ForceRotationCopter, engine::quat::identity());
}

// A scene with no mission spot at all: the car stays where it was, a pick finds no spot, the
// launch fails once (no course to make) and free ride goes on.
TEST(MissionRun, NoMissionSpotsStillLeaveAWorkingFreeRide) {
    // This scene has neither spots nor a camera, so it can't use the shared ground and does the
    // same Config, catalogue and log set-up by hand.
    Config = ConfigState{};
    Config.NOADS = true;
    InitMissions::setAllMissions();
    const engine::LogSink previous = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    {
        engine::Engine eng;
        engine::physics::installPhysics(eng);
        content::registerPoliceCars(eng);
        content::DialogScene::RegisterAssets(eng);
        eng.scenes().add("NoSpots", [](engine::Scene& scene) {
            engine::Object& ground = scene.createObject("Ground");
            ground.transform().setPosition({0.0f, -1.0f, 0.0f});
            ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({200.0f, 2.0f, 200.0f}));
            content::buildDriftHud(scene);
            content::DialogScene::Build(scene);
            // The manager stands alone, with no spot objects under it, so its mission spots come
            // out empty.
            scene.createObject(ManageMission::kObjectName).addComponent<ManageMission>();
            content::buildPoliceCar(scene, 1, {5.0f, 0.05f, 7.0f}).setName(CameraMove::kTargetName);
        });
        eng.scenes().load("NoSpots");
        for (int i = 0; i < 30; ++i) eng.frame(RunGround::kFrame);
        ManageMission* m = ManageMission::Current();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->allMission.empty());
        // An unknown spot gives null, and that null is what the pick below passes on.
        EXPECT_EQ(m->GetStartMissionFromSpotId(3), nullptr);
        EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
        engine::Object* car = eng.scene()->find(CameraMove::kTargetName);
        // With no spot to move to, the car stays where it was built instead of being sent to the
        // origin.
        EXPECT_NEAR(car->transform().position().x, 5.0f, 0.1f);
        m->onClickMissionsShow();
        m->PreLaunchMission(nullptr, 1);
        // 70 frames are about 1.17 s, enough for the briefing to come up before the launch is
        // clicked.
        for (int i = 0; i < 70; ++i) eng.frame(RunGround::kFrame);
        m->onClickLaunchMission();
        eng.frame(RunGround::kFrame);
        EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
        EXPECT_EQ(Config.MissionStep, Step::mstepNone);
        EXPECT_FALSE(m->missionSetUp());
        // An abort with no mission set up must leave free ride as it is.
        m->onClickAbortMission();
        EXPECT_EQ(Config.Step, Step::stepInGameButNotReady);
        // Not a number would mean that a place had been computed from a spot that doesn't exist.
        EXPECT_TRUE(std::isfinite(car->transform().position().x));
    }
    engine::setLogSink(previous);
    Config = ConfigState{};
}

TEST(MissionRun, FiftyRunsLeaveNothingBehind) {
    RunGround g;
    // Set once for the whole test: all fifty launches use mission 1, whose limit becomes 6 s.
    Config.AllMissions[0].opt2 = 6.0f;  // a lost run times out quickly
    // Achievements earned already: their 15-second celebration would be counted as left behind.
    for (int n = 1; n <= 5; ++n) SettingsKeys::achiev(n).write(g.eng->store(), 1);
    // The counts after the third run, which the later ones are measured against.
    size_t objects = 0, components = 0, scheduled = 0;
    for (int i = 0; i < 50; ++i) {
        g.launch(1);
        ASSERT_NE(g.track(), nullptr) << i;
        // The three endings take turns, so each kind of clean-up is followed by each other's start
        // many times over.
        switch (i % 3) {
            case 0:  // lost by the clock, then abandoned
                g.keys->up = false;
                g.run(1.0);
                // A short burst of throttle starts the clock, and the car then lacks the push to
                // finish in time. The 6 s limit ends the run inside the 8 s allowed.
                g.keys->up = true;
                g.run(0.2);
                g.keys->up = false;
                ASSERT_TRUE(g.runUntil([] { return Config.Step == Step::stepFinFailed; }, 8.0)) << i;
                g.run(1.1);
                g.manager->onClickLostEndAbort();
                break;
            case 1:  // lost at the finish, retried, then abandoned from the briefing
                // Nothing is banked, so reaching the line misses the goal. This also shows that
                // the points of the last win were dropped.
                driveToFinish(g);
                g.run(0.6);
                ASSERT_EQ(Config.Step, Step::stepFinFailed) << i;
                g.manager->onClickLostEndRetry();
                ASSERT_EQ(Config.Step, Step::stepLoadingMission) << i;
                g.manager->onClickAbortMission();
                break;
            default:  // won and closed
                // 1800 is the three-star mark of mission 1, so every won run is judged alike.
                g.bank(1800);
                driveToFinish(g);
                g.run(2.0);
                ASSERT_TRUE(g.manager->won()) << i;
                g.manager->onClickWinEndMission();
                break;
        }
        g.run(3.0);  // effects and screen timers run out
        ASSERT_EQ(Config.MissionStep, Step::mstepNone) << i;
        EXPECT_TRUE(g.physics->GetDriftPointFunc.empty()) << i;
        EXPECT_TRUE(g.physics->GetCarDamageFunc.empty()) << i;
        // The baseline waits until each ending has happened once, so objects made on first use are
        // already counted. Later comparisons are made at runs 5, 8, 11 and so on, which end in a
        // win as run 2 did.
        if (i == 2) {
            objects = g.eng->scene()->objectCount();
            components = g.eng->scene()->componentCount();
            scheduled = g.eng->scheduler().size();
        } else if (i > 2 && i % 3 == 2) {
            EXPECT_EQ(g.eng->scene()->objectCount(), objects) << i;
            EXPECT_EQ(g.eng->scene()->componentCount(), components) << i;
            // The scheduler may hold fewer entries than before, but never more: a timer left by
            // each run would push it up steadily.
            EXPECT_LE(g.eng->scheduler().size(), scheduled) << i;
        }
    }
    // One for each pass of the loop. The retries left from their briefing add none, since they
    // never become runs.
    EXPECT_EQ(g.events("launch"), 50);
    // Setting this environment variable prints the recorded events, which helps to trace a failing
    // pass.
    if (std::getenv("MISSION_LOG"))
        for (const auto& e : g.eng->events().recent()) std::printf("%s\n", e.c_str());
}

}  // namespace
