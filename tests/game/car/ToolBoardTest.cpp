#include "game/drive/ToolBoard.h"
#include "game/drive/ToolSpeed.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"

#include "engine/app/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ToolBoardTest : public testing::Test {
protected:
    void SetUp() override { Config = ConfigState{}; }
    void TearDown() override { Config = ConfigState{}; }

    // Runs the board for `seconds` at a steady speed in 0.02 s frames.
    static bool drive(ToolBoard& board, engine::SettingsStore& store, float speed, float seconds) {
        bool dry = false;
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) dry |= board.UpdateMe(speed, 0.02f, store);
        return dry;
    }

    engine::SettingsStore store;
};

}  // namespace

// The odometer runs only while driving, counts |speed| x 0.003 per second (reversing too), and
// the tank burns only while driving in free ride.
TEST_F(ToolBoardTest, OdometerAndFuelRunOnlyWhileDriving) {
    struct Case {
        int step;
        int missionStep;
        float speed;
        float km;    // after 10 s
        float fuel;  // tank left after 10 s
    };
    const std::vector<Case> cases = {
        {ConfigState::stepInGame, ConfigState::mstepNone, 20.0f, 0.6f, 1.0f - 200.0f * 0.00015f},
        {ConfigState::stepInGame, ConfigState::mstepNone, -20.0f, 0.6f, 1.0f - 200.0f * 0.00015f},
        {ConfigState::stepInGame, ConfigState::mstepInGame, 20.0f, 0.6f, 1.0f},
        {ConfigState::stepInGameButNotReady, ConfigState::mstepNone, 20.0f, 0.0f, 1.0f},
        {ConfigState::stepPause, ConfigState::mstepNone, 20.0f, 0.0f, 1.0f},
        {ConfigState::stepWinMission, ConfigState::mstepEnd, 20.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Config = ConfigState{};
        Config.Step = c.step;
        Config.MissionStep = c.missionStep;
        Config.DistanceKM = 12.0f;
        ToolBoard board;
        EXPECT_FALSE(drive(board, store, c.speed, 10.0f));
        EXPECT_NEAR(Config.DistanceKM, 12.0f + c.km, 1e-3f) << c.step << " " << c.missionStep << " " << c.speed;
        EXPECT_NEAR(board.FillFuelCL, c.fuel, 1e-4f) << c.step << " " << c.missionStep;
    }
}

// A dry tank refills at once and stores a full tank; the caller then starts the refuel break.
TEST_F(ToolBoardTest, DryTankRefillsAndStoresFull) {
    Config.Step = ConfigState::stepInGame;
    ToolBoard board;
    board.FillFuelCL = 0.001f;
    SettingsKeys::fuel.write(store, 0.3f);
    EXPECT_FALSE(board.UpdateMe(10.0f, 0.02f, store));  // 0.2 m burns 0.00003
    EXPECT_TRUE(board.UpdateMe(30.0f, 0.3f, store));    // 9 m burns 0.00135: dry
    EXPECT_EQ(board.FillFuelCL, 1.0f);
    EXPECT_EQ(SettingsKeys::fuel.read(store), 1.0f);
    // A full tank lasts about 6,667 m.
    board.FillFuelCL = 1.0f;
    EXPECT_FALSE(drive(board, store, 20.0f, 333.0f));
    EXPECT_TRUE(drive(board, store, 20.0f, 1.0f));
}

// The board keeps the larger of the stored and the in-memory records, so an exit that missed its
// save never turns them back; an empty stored tank starts full.
TEST_F(ToolBoardTest, LoadKeepsTheLargerRecordsAndRefillsAnEmptyTank) {
    SettingsKeys::distancekm.write(store, 50.0f);
    SettingsKeys::maxspeed.write(store, 30.0f);
    SettingsKeys::fuel.write(store, 0.0f);
    Config.DistanceKM = 80.0f;  // driven on after the last save
    Config.MaxSpeed = 10.0f;    // older than the store
    ToolBoard board;
    board.LoadFromStore(store);
    EXPECT_EQ(Config.DistanceKM, 80.0f);
    EXPECT_EQ(Config.MaxSpeed, 30.0f);
    EXPECT_EQ(board.FillFuelCL, 1.0f);
    EXPECT_EQ(SettingsKeys::fuel.read(store), 1.0f);

    SettingsKeys::fuel.write(store, 0.4f);
    board.LoadFromStore(store);
    EXPECT_EQ(board.FillFuelCL, 0.4f);
}

// The missions button blinks with a half-second period for 20 s, or until the board was switched
// off twice; it opens the list only while driving or waiting to drive in free ride.
TEST_F(ToolBoardTest, MissionsButtonBlinksThenSettlesAndIsLiveOnlyInDrivingSteps) {
    ToolBoard board;
    std::vector<bool> phases;
    for (int i = 0; i < 8; ++i) {
        board.UpdateMe(0.0f, 0.25f, store);
        phases.push_back(board.mActive);
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, false, true, true, false, false, true, true}));
    drive(board, store, 0.0f, 17.9f);
    EXPECT_TRUE(board.warnMission);
    drive(board, store, 0.0f, 0.2f);
    EXPECT_FALSE(board.warnMission);
    EXPECT_FALSE(board.mActive);

    ToolBoard hidden;
    hidden.SwitchedOff();
    hidden.UpdateMe(0.0f, 0.02f, store);
    EXPECT_TRUE(hidden.warnMission);
    hidden.SwitchedOff();
    hidden.SwitchedOff();
    EXPECT_EQ(hidden.countDisable(), 1);
    hidden.UpdateMe(0.0f, 0.02f, store);
    EXPECT_FALSE(hidden.warnMission);

    int opened = 0;
    ToolBoard live;
    live.missionsShow = [&] { ++opened; };
    for (int step : {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 33}) {
        Config.Step = step;
        for (int mstep : {ConfigState::mstepNone, ConfigState::mstepInGame}) {
            Config.MissionStep = mstep;
            const bool expected = mstep == ConfigState::mstepNone && (step == 1 || step == 5);
            EXPECT_EQ(live.onClickMissions(), expected) << step << " " << mstep;
        }
    }
    EXPECT_EQ(opened, 2);
}

TEST_F(ToolBoardTest, TextsAndLayout) {
    EXPECT_EQ(ToolBoard::SpeedText(10.0f), "40 千米/时");
    EXPECT_EQ(ToolBoard::SpeedText(10.125f), "41 千米/时");  // 40.5 rounds away from zero
    EXPECT_EQ(ToolBoard::SpeedText(-5.0f), "-20 千米/时");
    EXPECT_EQ(ToolBoard::SpeedText(-0.05f), "0 千米/时");
    EXPECT_EQ(ToolBoard::MissionsText(7), "任务 \n7/24");
    EXPECT_EQ(ToolSpeed::Text(12.5f), "50.0");
    EXPECT_EQ(ToolSpeed::Text(-0.01f), "0.0");
    // The big read-out is centred at the bottom: 10 text sizes wide, a quarter margin above the edge.
    const ScreenRect label = ToolSpeed::LabelRect(800.0f, 480.0f, 20, 32.0f);
    EXPECT_EQ(label.centerX(), 400.0f);
    EXPECT_EQ(label.yMax(), 472.0f);

    // 800 x 480: the plate hangs 2 px into the 69.12 px pause button, rows 4 px apart.
    const ToolBoard::Layout l = ToolBoard::ComputeLayout(1.0f, {0.0f, 0.0f, 69.12f, 69.12f});
    EXPECT_NEAR(l.rectImgSpeed.y, 67.12f, 1e-4f);
    EXPECT_NEAR(l.rectImgSpeed.width, 115.2f, 1e-4f);
    EXPECT_NEAR(l.rectImgSpeed.height, 22.5f, 1e-4f);
    EXPECT_NEAR(l.rectTexture.y, 67.12f + 22.5f + 4.0f, 1e-4f);
    EXPECT_NEAR(l.rectMissions.y, l.rectTexture.yMax() + 4.0f, 1e-4f);
    EXPECT_NEAR(l.rectMissions.height, 57.6f, 1e-4f);
    EXPECT_EQ(l.tailleTexte, 16);
    EXPECT_NEAR(l.rectTextureFill.x, 115.2f * 0.2265625f, 1e-4f);
}

// In the scene the board reads the car's speed each frame; a dry tank starts the refuel break only
// while advertisements are on (with them off the tank simply refills).
TEST_F(ToolBoardTest, DryTankInTheSceneStartsTheRefuelBreakOnlyWithAdvertisements) {
    for (bool noAds : {false, true}) {
        Config = ConfigState{};
        Config.NOADS = noAds;
        engine::Engine eng;
        int breaks = 0;
        eng.scenes().add("FreeFlight", [&breaks](engine::Scene& sc) {
            auto& board = sc.createObject("Dashboard").addComponent<ToolBoard>();
            board.carSpeed = [] { return 30.0f; };
            board.loadingRefuel = [&breaks] { ++breaks; };
        });
        eng.scenes().load("FreeFlight");
        auto* board = eng.scene()->find("Dashboard")->getComponent<ToolBoard>();
        Config.Step = ConfigState::stepInGame;
        board->FillFuelCL = 0.0001f;
        eng.frame(0.1);
        EXPECT_EQ(board->FillFuelCL, 1.0f) << noAds;
        EXPECT_EQ(breaks, noAds ? 0 : 1) << noAds;
        EXPECT_NEAR(Config.DistanceKM, 30.0f * 0.1f * 0.003f, 1e-6f);
    }
}
