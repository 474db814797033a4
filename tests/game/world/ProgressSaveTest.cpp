#include "game/drive/ToolBoard.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/drive/ManageGUI.h"
#include "game/drive/UIActive.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The driving scene's parts that take part in saving: controls layer, dashboard, the dialog
// canvas (off until a dialog opens) with its saver, and the car.
class ProgressSaveTest : public testing::Test {
protected:
    void SetUp() override {
        Config = ConfigState{};
        Config.DEBUG = false;
        eng.scenes().add("FreeFlight", [](engine::Scene& s) {
            s.createObject(std::string(ManageGUI::kObjectName)).addComponent<ManageGUI>();
            s.createObject("Dashboard").addComponent<ToolBoard>();
            engine::Object& canvas = s.createObject("Canvas");
            canvas.addComponent<UIActive>();
            canvas.setActive(false);
            s.createObject("Player");
        });
        eng.scenes().add("menu", [](engine::Scene&) {});
        eng.scenes().add("Garage", [](engine::Scene&) {});
    }
    void TearDown() override { Config = ConfigState{}; }

public:  // the exit cases below drive the fixture
    // Enters the city from the menu with a clean store and a live car, drives a little and leaves
    // progress in memory.
    void enterAndDrive() {
        eng.scenes().load("menu");
        eng.frame(1.0 / 60.0);
        eng.store().deleteAll();
        eng.scenes().load("FreeFlight");
        eng.frame(1.0 / 60.0);
        Config.MyPlayer = liveCar();
        eng.frame(1.0 / 60.0);
        Config.Step = ConfigState::stepInGame;
        Config.DistanceKM = 42.0f;
        Config.MaxSpeed = 33.0f;
        eng.scene()->find("Dashboard")->getComponent<ToolBoard>()->FillFuelCL = 0.6f;
        moveCar({10.0f, 2.0f, -30.0f});
        eng.frame(1.0 / 60.0);
    }
    void moveCar(const glm::vec3& p) { eng.scene()->find("Player")->transform().setPosition(p); }
    // The saver only asks whether the player's manager is alive; it never reaches into it.
    engine::Handle<MyPlayerManager> liveCar() {
        return engine::Handle<MyPlayerManager>(reinterpret_cast<MyPlayerManager*>(m_carToken.get()), m_carToken);
    }
    void expectSaved(const glm::vec3& pos, const std::string& how) {
        engine::SettingsStore& st = eng.store();
        EXPECT_EQ(SettingsKeys::distancekm.read(st), 42.0f) << how;
        EXPECT_EQ(SettingsKeys::maxspeed.read(st), 33.0f) << how;
        EXPECT_EQ(SettingsKeys::fuel.read(st), 0.6f) << how;
        EXPECT_TRUE(st.hasKey(SettingsKeys::lastposX.name)) << how;
        EXPECT_EQ(SettingsKeys::lastposX.read(st), pos.x) << how;
        EXPECT_EQ(SettingsKeys::lastposY.read(st), pos.y) << how;
        EXPECT_EQ(SettingsKeys::lastposZ.read(st), pos.z) << how;
    }

    engine::Engine eng;
    engine::LifeTokenPtr m_carToken = std::make_shared<engine::LifeToken>();
};

}  // namespace

// Every way out of the city keeps the progress: Back or Home to the menu with no dialog ever
// opened, a dialog first (controls hidden, canvas on) and the car moved on, the garage button
// (saved before the scene changes), and the application sent to the background.
TEST_F(ProgressSaveTest, EveryExitAndApplicationPauseSavesAllSixKeys) {
    struct Exit {
        std::string name;
        std::function<glm::vec3(ProgressSaveTest&)> run;
    };
    const std::vector<Exit> exits = {
        {"menu without a dialog",
         [](ProgressSaveTest& t) {
             t.eng.scenes().load("menu");
             t.eng.frame(1.0 / 60.0);
             return glm::vec3(10.0f, 2.0f, -30.0f);
         }},
        {"menu after a dialog",
         [](ProgressSaveTest& t) {
             t.eng.scene()->find("GuiControl")->setActive(false);
             t.eng.scene()->findIncludingInactive("Canvas")->setActive(true);
             t.moveCar({15.0f, 3.0f, -40.0f});
             t.eng.frame(1.0 / 60.0);
             t.eng.scenes().load("menu");
             t.eng.frame(1.0 / 60.0);
             return glm::vec3(15.0f, 3.0f, -40.0f);
         }},
        {"garage button",
         [](ProgressSaveTest& t) {
             EXPECT_TRUE(t.eng.scene()->find("GuiControl")->getComponent<ManageGUI>()->onClickGarage());
             EXPECT_EQ(t.eng.scene()->name(), "FreeFlight");
             return glm::vec3(10.0f, 2.0f, -30.0f);
         }},
        {"application pause",
         [](ProgressSaveTest& t) {
             t.eng.applicationPause(true);
             return glm::vec3(10.0f, 2.0f, -30.0f);
         }},
    };
    for (const Exit& exit : exits) {
        enterAndDrive();
        EXPECT_FALSE(eng.store().hasKey(SettingsKeys::distancekm.name)) << exit.name;
        expectSaved(exit.run(*this), exit.name);
    }
}

// Without a live car (none made yet, or the previous visit's car long gone) the records are saved
// but the stored place is left alone rather than overwritten with a stale or made-up one.
TEST_F(ProgressSaveTest, NoLiveCarLeavesThePlaceAlone) {
    for (bool previousVisit : {false, true}) {
        enterAndDrive();
        SettingsKeys::lastposX.write(eng.store(), -500.0f);
        if (previousVisit) {
            m_carToken.reset();  // the car of a visit that has ended
            EXPECT_FALSE(Config.MyPlayer);
        } else {
            Config.MyPlayer = nullptr;
        }
        eng.applicationPause(true);
        EXPECT_EQ(SettingsKeys::distancekm.read(eng.store()), 42.0f);
        EXPECT_EQ(SettingsKeys::lastposX.read(eng.store()), -500.0f) << previousVisit;
        EXPECT_FALSE(eng.store().hasKey(SettingsKeys::lastposY.name)) << previousVisit;
        m_carToken = std::make_shared<engine::LifeToken>();
    }
}

// A stale in-memory record never lowers a stored one, and a new visit's dashboard starts from the
// larger of the two.
TEST_F(ProgressSaveTest, RecordsNeverGoBackwards) {
    SettingsKeys::distancekm.write(eng.store(), 100.0f);
    SettingsKeys::maxspeed.write(eng.store(), 50.0f);
    Config.DistanceKM = 40.0f;
    UIActive::SaveProgress(eng.store(), std::nullopt, std::nullopt);
    EXPECT_EQ(SettingsKeys::distancekm.read(eng.store()), 100.0f);
    EXPECT_EQ(SettingsKeys::maxspeed.read(eng.store()), 50.0f);
    eng.scenes().load("FreeFlight");
    EXPECT_EQ(Config.DistanceKM, 100.0f);
    EXPECT_EQ(Config.MaxSpeed, 50.0f);
    // A place that is not a place is not stored.
    UIActive::SaveProgress(eng.store(), glm::vec3(1.0f, NAN, 2.0f), 2.0f);
    EXPECT_FALSE(eng.store().hasKey(SettingsKeys::lastposX.name));
    EXPECT_EQ(SettingsKeys::fuel.read(eng.store()), 1.0f);
}

// The pause button is up in steps 0, 1, 3 and 5; the garage button in those but the pause, and
// only in free ride.
TEST(ManageGUITest, ButtonsShownByStep) {
    Config = ConfigState{};
    for (int step : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 33}) {
        for (int mstep : {0, 1, 2, 3}) {
            Config.Step = step;
            Config.MissionStep = mstep;
            const bool pause = step == 0 || step == 1 || step == 3 || step == 5;
            EXPECT_EQ(ManageGUI::PauseButtonShown(), pause) << step;
            EXPECT_EQ(ManageGUI::GarageButtonShown(), pause && step != 3 && mstep == 0) << step << " " << mstep;
        }
    }
    Config = ConfigState{};
}
