/*
 * Drives the pause dialog through its public handlers and checks that the step in Config, the
 * engine's time scale and the calls in the journal agree. askForPause works as a toggle: the tests
 * call it once to open the dialog and again to resume. Config, the fixture's objects and the
 * journal are shared by the rows of a table, so the loops set the step and clear the journal where
 * a check depends on them. Home and garage leave the scene, so that test builds a fresh engine for
 * each row.
 */
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"

#include "MissionTestSupport.h"

#include <functional>

namespace {

using missions_test::MissionTest;

// Adds a controls object, a mission list and a pause dialog to the scene. The raw pointers refer
// to objects of the current engine and must not be used after newEngine().
class PauseTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        controls = &scene().createObject("AllControl");
        Config.AllControl = controls->handle();
        list = &add<MissionsGui>("MissionsBox");
        list->links = recordingLinks();
        pause = &add<PauseGui>("PauseBox");
        pause->links = recordingLinks();
        // One frame lets the new components start; whatever they record while doing so is then
        // cleared, so a test begins with an empty journal.
        eng->frame(kFrame);
        journal.clear();
    }

public:
    engine::Object* controls = nullptr;
    MissionsGui* list = nullptr;
    PauseGui* pause = nullptr;
};

// Steps that allow a pause go to 3 and are remembered in LastStep; the others must be left alone
// by both calls. The resume is not a plain restore: step 7 goes 7, 3, 0, and step 33 begins with
// the controls hidden but ends with them shown, while step 11 keeps them hidden.
TEST_F(PauseTest, PauseAndResumeRoundTripTheStep) {
    struct Case {
        const char* name;
        int step;
        bool controlsBefore;
        bool pauses;    // askForPause opens the dialog
        int stepAfter;  // after a second askForPause (the resume when it paused)
        bool controlsAfter;
    };
    const Case cases[] = {
        {"driving", 1, true, true, 1, true},
        {"waiting for throttle", 5, true, true, 5, true},
        {"scene start", 0, true, true, 0, true},
        {"slow motion", 4, true, true, 4, true},
        {"camera detached resumes to 0", 7, true, true, 0, true},
        {"mission list: list back, controls hidden", 11, false, true, 11, false},
        {"low frame-rate dialog", 33, false, true, 33, true},
        {"briefing ignores it", 8, false, false, 8, false},
        {"win screen ignores it", 9, false, false, 9, false},
        {"refuel ignores it", 10, false, false, 10, false},
        {"lost screen only pauses the audio", 6, false, false, 6, false},
        {"end of run only pauses the audio", 2, false, false, 2, false},
    };
    for (const Case& c : cases) {
        Config.Step = c.step;
        // No row uses -1 as its step, so finding it afterwards proves that an ignored request did
        // not write LastStep. Zero would not do, since it is the scene start step.
        Config.LastStep = -1;
        controls->setActive(c.controlsBefore);
        Config.showGUI = c.controlsBefore;
        journal.clear();

        pause->askForPause();
        if (c.pauses) {
            EXPECT_EQ(Config.Step, 3) << c.name;
            EXPECT_EQ(Config.LastStep, c.step) << c.name;
            EXPECT_EQ(eng->time().timeScale(), 0.0f) << c.name;
            EXPECT_FALSE(controls->activeSelf()) << c.name;
            EXPECT_FALSE(Config.showGUI) << c.name;
            EXPECT_EQ(calls("showPause(1)"), 1) << c.name;
            run(2.0);  // the game stands still: nothing moves the step meanwhile
            EXPECT_EQ(Config.Step, 3) << c.name;
        } else {
            EXPECT_EQ(Config.Step, c.step) << c.name;
            EXPECT_EQ(Config.LastStep, -1) << c.name;
            EXPECT_EQ(eng->time().timeScale(), 1.0f) << c.name;
            EXPECT_TRUE(journal.empty()) << c.name;
        }

        // For a paused row this is the resume; for an ignored row it checks that asking again is
        // still ignored.
        pause->askForPause();
        EXPECT_EQ(Config.Step, c.stepAfter) << c.name;
        EXPECT_EQ(eng->time().timeScale(), 1.0f) << c.name;
        EXPECT_EQ(controls->activeSelf(), c.controlsAfter) << c.name;
        EXPECT_EQ(Config.showGUI, c.controlsAfter) << c.name;
        if (c.pauses) {
            EXPECT_EQ(calls("showPause(0)"), 1) << c.name;
            // The journal has not been cleared since the pause, so these counts cover opening and
            // resuming together. Only the row with step 11 brings the mission list back.
            EXPECT_EQ(calls("showMissions(1)"), c.step == 11 ? 1 : 0) << c.name;
            EXPECT_EQ(list->panelShown, c.step == 11) << c.name;
        }
        // The list is shared by the rows. Left shown after step 11, it would fail the check of the
        // step 33 row that follows.
        list->panelShown = false;
    }
}

// The options are changed while the dialog is closed, so the fields must be refreshed each time it
// opens. Quality -1, 0 and 1 map to slider positions 0, 0.5 and 1, and the retry button appears
// only in the rows with a mission step of 1 or 2.
TEST_F(PauseTest, DialogReflectsTheRunAndTheOptions) {
    struct Case {
        const char* name;
        int missionStep;
        int quality;
        int pad;
        const char* respawn;
        bool retrying;
        float slider;
        const char* qualityText;
        const char* controlText;
    };
    const Case cases[] = {
        {"free ride, low, tilt", 0, -1, 0, "重来", false, 0.0f, "质量:低", "控制:陀螺仪"},
        {"briefing, normal, buttons", 1, 0, 1, "终止任务", true, 0.5f, "质量:正常", "控制:按钮"},
        {"running, high, wheel", 2, 1, 2, "终止任务", true, 1.0f, "质量:高", "控制:方向盘"},
    };
    for (const Case& c : cases) {
        Config.Step = 1;
        Config.MissionStep = c.missionStep;
        Config.Quality = c.quality;
        Config.PadMode = c.pad;
        // Tied to the pad mode only to give the rows different values: the middle row is
        // left-handed, the outer two are not.
        Config.leftHand = c.pad == 1;
        pause->askForPause();
        EXPECT_EQ(pause->textRespawn, c.respawn) << c.name;
        EXPECT_EQ(pause->btRetryingMission, c.retrying) << c.name;
        EXPECT_EQ(pause->sliderQuality, c.slider) << c.name;
        EXPECT_EQ(pause->textQuality, c.qualityText) << c.name;
        EXPECT_EQ(pause->textControl, c.controlText) << c.name;
        EXPECT_EQ(pause->padSelected, c.pad) << c.name;
        EXPECT_EQ(pause->optLefthand, c.pad == 1) << c.name;
        pause->askForPause();
    }
}

// Each choice is checked in Config, in the settings on disk and, where the row names one, in the
// link that passes it on. Consecutive rows with the same key store different values, so a value
// left by the row before cannot pass. Quality snaps to a level: 0.2 is stored as -1 and passed on
// as 0, and 0.8 is stored as 1 and passed on as 1.
TEST_F(PauseTest, EveryOptionIsStoredAndSavedAtOnce) {
    struct Case {
        const char* name;
        std::function<void(PauseGui&)> choose;
        const char* key;
        int stored;
        std::function<bool()> applied;
        const char* link;
    };
    const Case cases[] = {
        {"right-handed", [](PauseGui& p) { p.onClickOptionLefthand(false); }, "lefthand", 0,
         [] { return !Config.leftHand; }, "UpdateLeftMode"},
        {"left-handed", [](PauseGui& p) { p.onClickOptionLefthand(true); }, "lefthand", 1,
         [] { return Config.leftHand; }, "UpdateLeftMode"},
        {"tilt", [](PauseGui& p) { p.onClick_ControlGyro(); }, "pad", 0, [] { return Config.PadMode == 0; },
         "steering(-,-)"},
        {"buttons", [](PauseGui& p) { p.onClick_ControlButton(); }, "pad", 1, [] { return Config.PadMode == 1; },
         "steering(-,pad)"},
        {"wheel", [](PauseGui& p) { p.onClick_ControlWheel(); }, "pad", 2, [] { return Config.PadMode == 2; },
         "steering(wheel,-)"},
        {"quality low", [](PauseGui& p) { p.onClick_Quality(0.2f); }, "quality", -1,
         [] { return Config.Quality == -1; }, "SetQuality(0.000000)"},
        {"quality normal", [](PauseGui& p) { p.onClick_Quality(0.5f); }, "quality", 0,
         [] { return Config.Quality == 0; }, "SetQuality(0.500000)"},
        {"quality high", [](PauseGui& p) { p.onClick_Quality(0.8f); }, "quality", 1,
         [] { return Config.Quality == 1; }, "SetQuality(1.000000)"},
        {"sound off", [](PauseGui& p) { p.onClickOptionSound(false); }, "muteall", 1, [] { return !Config.muteAll; },
         nullptr},
        {"sound on", [](PauseGui& p) { p.onClickOptionSound(true); }, "muteall", 0, [] { return Config.muteAll; },
         nullptr},
        {"music off", [](PauseGui& p) { p.onClickOptionMusic(false); }, "mutemusic", 1,
         [] { return Config.muteMusic; }, nullptr},
    };
    for (const Case& c : cases) {
        Config.Step = 1;
        pause->askForPause();
        // Cleared after the dialog has opened, so calls made while opening are not counted as the
        // effect of the choice.
        journal.clear();
        c.choose(*pause);
        EXPECT_TRUE(c.applied()) << c.name;
        // A second store opened on the same folder sees only what has been written out. The
        // fallback -99 is no row's value, so a key that was never saved fails the check.
        EXPECT_EQ(onDisk()->getInt(c.key, -99), c.stored) << c.name << ": saved at once";
        if (c.link) {
            EXPECT_EQ(calls(c.link), 1) << c.name;
        }
        pause->askForPause();
    }
}

// Losing the window can arrive as a focus event followed by a pause event. As askForPause toggles,
// passing both straight to it would pause and then resume at once.
TEST_F(PauseTest, LeavingTheWindowPausesOnceAndAnAdvertisementDoesNot) {
    Config.Step = 1;
    pause->onApplicationFocus(false);
    EXPECT_EQ(Config.Step, 3);
    pause->onApplicationPause(true);  // the backgrounding that follows must not resume it
    EXPECT_EQ(Config.Step, 3);
    pause->onApplicationPause(false);
    pause->onApplicationFocus(true);
    EXPECT_EQ(Config.Step, 3) << "coming back keeps the dialog up until the player resumes";
    pause->onClick_Resume();
    EXPECT_EQ(Config.Step, 1);

    // One flag has to cover both events of the advertisement. It must still hold when the pause
    // event arrives, and be down afterwards so that the next backgrounding counts.
    Config.PauseBecauseInterstitial = true;
    pause->onApplicationFocus(false);
    pause->onApplicationPause(true);
    EXPECT_EQ(Config.Step, 1) << "the advertisement's own pause";
    EXPECT_FALSE(Config.PauseBecauseInterstitial);
    pause->onApplicationPause(true);
    EXPECT_EQ(Config.Step, 3) << "the next backgrounding pauses again";

    // Closes the dialog first, so that the briefing check starts from a running game.
    pause->onClick_Resume();
    Config.Step = 8;
    pause->onApplicationPause(true);
    EXPECT_EQ(Config.Step, 8) << "no pause over the briefing";
}

// The dialog must close and time must run again before the manager is called, or the run would be
// handed over frozen. The journal order shows this.
TEST_F(PauseTest, ButtonsResumeFirstThenHandTheRunToTheManager) {
    struct Case {
        const char* name;
        std::function<void(PauseGui&)> press;
        const char* managerCall;
    };
    const Case cases[] = {
        {"retry the mission", [](PauseGui& p) { p.onClick_RetryingMission(); }, "onClickRetryingMission"},
        {"restart or abort", [](PauseGui& p) { p.onClick_Retry(); }, "onClickAbortMission"},
    };
    for (const Case& c : cases) {
        Config.Step = 1;
        Config.MissionStep = 2;
        pause->askForPause();
        journal.clear();
        c.press(*pause);
        // ASSERT ends the test on a mismatch, which keeps the two index accesses below within
        // bounds.
        ASSERT_EQ(journal.size(), 2u) << c.name;
        EXPECT_EQ(journal[0], "showPause(0)") << c.name;
        EXPECT_EQ(journal[1], c.managerCall) << c.name;
        EXPECT_EQ(eng->time().timeScale(), 1.0f) << c.name;
    }
}

TEST_F(PauseTest, HomeAndGarageLeaveTheFrozenGame) {
    struct Case {
        const char* name;
        std::function<void(PauseGui&)> press;
        const char* scene;
    };
    const Case cases[] = {
        {"home", [](PauseGui& p) { p.onClick_Home(); }, "menu"},
        {"garage", [](PauseGui& p) { p.onClick_Garage(); }, "Garage"},
    };
    for (const Case& c : cases) {
        // The row before has left the FreeFlight scene, so each row starts on a new engine. The
        // fixture's own pause, list and controls pointers are dead from here on, hence the local
        // dialog.
        newEngine();
        PauseGui& p = add<PauseGui>("PauseBox");
        Config.Step = 1;
        p.askForPause();
        c.press(p);
        // The check allows one frame for the scene change to take effect. The time scale must be
        // back at 1 as well, or the next scene would start frozen.
        eng->frame(kFrame);
        EXPECT_EQ(eng->scene()->name(), c.scene) << c.name;
        EXPECT_EQ(eng->time().timeScale(), 1.0f) << c.name;
    }
}

}  // namespace
