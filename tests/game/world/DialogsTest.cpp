/*
 * Tests the in-game panels, toast, fade, celebration and rich-text parser through their visible
 * state. Apart from the parser test, each case builds its own DialogScene, which resets the global
 * Config and loads a driving scene, so nothing carries over between cases. A test sets Config,
 * calls a screen or the ManageDialog switcher, steps frames by hand and then reads which panel or
 * object is up. Config must be set after the fixture is built, because its constructor overwrites
 * it. Time passes only through frame() and run(), so the waits are exact to about one frame.
 */
#include "DialogTestSupport.h"

#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/PauseGui.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/Achievement.h"
#include "game/ui/Fade.h"
#include "game/ui/Toast.h"
#include "game/drive/ItemMission.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/WinGui.h"

#include <functional>
#include <vector>

namespace {

using dialog_test::DialogScene;
using Op = void (ManageDialog::*)(bool);

TEST(ManageDialog, AtMostOnePanelAndTheDriftReadOutOnlyWithoutOne) {
    // One call on the switcher, held as a member function pointer so that a case can list its
    // calls as data.
    struct Step {
        Op op;
        bool yes;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int shown;  // ManageDialog::Panel, or kPanelCount for none
    };
    const std::vector<Case> cases = {
        {"one panel", {{&ManageDialog::showWin, true}}, ManageDialog::kWin},
        {"pause over the win panel", {{&ManageDialog::showWin, true}, {&ManageDialog::showPause, true}}, ManageDialog::kPause},
        {"closing a panel that is not open", {{&ManageDialog::showLost, false}}, ManageDialog::kPanelCount},
        {"closing another panel closes all",
         {{&ManageDialog::showMissions, true}, {&ManageDialog::showWin, false}},
         ManageDialog::kPanelCount},
        {"briefing then the low-frame-rate panel",
         {{&ManageDialog::showLoadingMission, true}, {&ManageDialog::showPauseLowFps, true}},
         ManageDialog::kPauseLowFps},
        {"list, pause, list again",
         {{&ManageDialog::showMissions, true}, {&ManageDialog::showPause, true}, {&ManageDialog::showMissions, true}},
         ManageDialog::kMissions},
    };
    for (const Case& c : cases) {
        DialogScene f;
        ManageDialog& d = f.dialogs();
        ASSERT_TRUE(d.CanvasDrift) << "the drift HUD canvas is found by its name";
        // Switched off by hand so that the last check of the loop can tell whether a call turned
        // it on.
        d.Canvas->setActive(false);
        for (const Step& s : c.steps) (d.*s.op)(s.yes);
        EXPECT_EQ(d.shownPanel(), c.shown) << c.name;
        int up = 0;
        // Counts the panels one by one, independently of shownPanel(), which could name one panel
        // while a second is still up.
        for (int p = 0; p < ManageDialog::kPanelCount; ++p) up += d.isShown(static_cast<ManageDialog::Panel>(p));
        EXPECT_LE(up, 1) << c.name;
        EXPECT_EQ(d.CanvasDrift->activeSelf(), c.shown == ManageDialog::kPanelCount) << c.name;
        // The dialog canvas comes on with the first panel and stays on.
        const bool anyOpened = std::any_of(c.steps.begin(), c.steps.end(), [](const Step& s) { return s.yes; });
        // A close alone leaves the canvas off, while missions opened and then closed through
        // showWin(false) leaves it on with no panel up.
        EXPECT_EQ(d.Canvas->activeSelf(), anyOpened) << c.name;
    }
}

// The second Link call fills in only the retry operation. The panel checks after it show that the
// switcher still receives the screens' requests, so a later link must not wipe out the earlier
// ones.
TEST(ManageDialog, TheScreensReachTheSwitcherWhoeverLinksThem) {
    DialogScene f;
    // The mission manager links its own operations later, with no dialog part of its own.
    int retries = 0;
    ScreenLinks manager;
    manager.onClickLostEndRetry = [&] { ++retries; };
    MissionScreens::Link(f.scene(), manager);
    Config.MissionStep = ConfigState::mstepInGame;
    f.screen<LostGui>(MissionScreens::kLostBox).showLost(true);
    f.run(1.1);
    EXPECT_EQ(f.dialogs().shownPanel(), ManageDialog::kLost);
    f.screen<LostGui>(MissionScreens::kLostBox).OnClickRetryMission();
    EXPECT_EQ(retries, 1);
    Config.Step = ConfigState::stepInGame;
    f.screen<PauseGui>(MissionScreens::kPauseBox).askForPause();
    EXPECT_EQ(f.dialogs().shownPanel(), ManageDialog::kPause);
    // The same request toggles: the first call replaced the lost panel with pause, and this one
    // closes pause and brings the drift read-out back.
    f.screen<PauseGui>(MissionScreens::kPauseBox).askForPause();
    EXPECT_EQ(f.dialogs().shownPanel(), ManageDialog::kPanelCount);
    EXPECT_TRUE(f.dialogs().CanvasDrift->activeSelf());
}

TEST(Toast, TheLatestMessageShowsForFourSecondsOfGameTime) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, const char*>> messages;  // when, what
        bool freeze = false;                                   // time scale 0 after the first message
        std::vector<std::pair<double, const char*>> expect;    // when, shown text ("" hidden)
    };
    // Times are in seconds from the start of the case. Both lists must be in ascending order,
    // since the loop below only moves forward through them.
    const std::vector<Case> cases = {
        {"one message", {{0.0, "你没有足够的硬币"}}, false, {{3.9, "你没有足够的硬币"}, {4.1, ""}}},
        {"a second replaces the first and restarts the 4 s", {{0.0, "a"}, {1.0, "b"}}, false, {{0.9, "a"}, {1.1, "b"}, {4.9, "b"}, {5.1, ""}}},
        {"the same again restarts it", {{0.0, "a"}, {2.0, "a"}}, false, {{5.9, "a"}, {6.1, ""}}},
        {"paused game keeps it up", {{0.0, "a"}}, true, {{10.0, "a"}}},
    };
    for (const Case& c : cases) {
        DialogScene f;
        Toast* toast = Config.myToast.get();
        ASSERT_NE(toast, nullptr) << "the toast registers itself";
        EXPECT_FALSE(toast->shown());
        double t = 0.0;
        size_t next = 0;
        for (const auto& [when, text] : c.expect) {
            // Steps of 0.05 s up to the next check, sending each message before the frame that
            // starts at its time. With "b" due at 1.0, the check at 0.9 still sees "a"; "b" then
            // lasts until 5.0, so it is there at 4.9 and gone at 5.1. The 1e-9 absorbs the
            // rounding that builds up from adding 0.05.
            while (t < when - 1e-9) {
                while (next < c.messages.size() && c.messages[next].first <= t + 1e-9) {
                    toast->showToast(c.messages[next++].second);
                    // Frames keep running at time scale 0, but game time stands still, so the
                    // message is still up after 10 s of frames.
                    if (c.freeze) f.eng->time().setTimeScale(0.0f);
                }
                f.frame(0.05);
                t += 0.05;
            }
            // A hidden toast counts as the empty string, whatever text it still holds.
            EXPECT_EQ(toast->shown() ? toast->toastText : std::string(), text) << c.name << " at " << when;
        }
        f.eng->time().setTimeScale(1.0f);
    }
}

// Counted from the ask, the celebration starts at 3 s. The checks fall at 2.9, 3.1 and 5.1 s, then
// either the back button ends it or it runs on to 14.1 and 15.3 s, either side of its end at 15 s.
TEST(Achievement, TheCelebrationEndsWithItsObjectHoweverItEnds) {
    for (bool leaveEarly : {true, false}) {
        DialogScene f;
        ManageDialog& d = f.dialogs();
        d.showAchievement();
        f.run(2.9);
        EXPECT_FALSE(d.activeAchievement) << "three seconds after the ask";
        f.run(0.2);
        ASSERT_TRUE(d.activeAchievement);
        Achievement* a = f.scene().findObjectOfType<Achievement>();
        ASSERT_NE(a, nullptr);
        f.run(2.0);
        EXPECT_EQ(a->restarts, 6) << "each firework twice within 1.8 s";
        if (leaveEarly) {
            a->onClickRetour();
            f.frame();
            EXPECT_FALSE(d.activeAchievement) << "the back button ends it at once";
        } else {
            f.run(9.0);
            EXPECT_TRUE(d.activeAchievement) << "still up before 12 s";
            f.run(1.2);
            EXPECT_FALSE(d.activeAchievement) << "gone by itself after 12 s";
        }
        EXPECT_EQ(f.scene().findObjectOfType<Achievement>(true), nullptr);
    }
}

// A colour tag without its closing tag tints the rest of the text. Unknown tags, a malformed
// colour and a stray closing tag stay in the text as plain characters.
TEST(ScreenPainter, RichTextSplitsIntoColouredRuns) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, bool>> runs;  // text, tinted
    };
    for (const Case& c : std::vector<Case>{
             {"7834 (<color=#00ff00ff>+31%</color>)", {{"7834 (", false}, {"+31%", true}, {")", false}}},
             {"没有足够的漂移点 : <color=orange>1 250", {{"没有足够的漂移点 : ", false}, {"1 250", true}}},
             {"a <b>b</b> <color=#zz>c", {{"a <b>b</b> <color=#zz>c", false}}},
             {"</color>x", {{"</color>x", false}}},
         }) {
        const auto runs = ScreenPainter::ParseRich(c.text);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
            EXPECT_EQ(runs[i].tinted, c.runs[i].second) << c.text;
        }
    }
    const auto green = ScreenPainter::ParseRich("<color=#00ff00ff>x</color>")[0].color;
    EXPECT_EQ(green, glm::vec4(0, 1, 0, 1));
}

}  // namespace

namespace {

// The win adds 600 coins and the achievement needs 1500: 1400 becomes 2000 and earns it, 100
// becomes 700 and does not.
TEST(ManageDialog, AWinThatEarnsAnAchievementBringsTheCelebration) {
    for (int coinsBefore : {1400, 100}) {
        DialogScene f;
        Config.COINS = coinsBefore;
        Config.currentMISSION = &Config.AllMissions[0];
        Config.winNbStar = 3;
        f.screen<WinGui>(MissionScreens::kWinBox).showWin(true);
        f.run(1.1);  // the panel comes up
        EXPECT_EQ(f.dialogs().shownPanel(), ManageDialog::kWin);
        // Long enough for the three seconds between asking for the celebration and its appearance.
        f.run(3.1);
        const bool earned = coinsBefore + 600 >= 1500;
        EXPECT_EQ(f.dialogs().activeAchievement, earned) << coinsBefore;
        EXPECT_EQ(f.scene().findObjectOfType<Achievement>() != nullptr, earned) << coinsBefore;
    }
}

TEST(Fade, PickingAMissionDarkensTheScreenForASecond) {
    DialogScene f;
    Config.Step = ConfigState::stepShowMissions;
    auto& list = f.screen<MissionsGui>(MissionScreens::kMissionsBox);
    list.showMissions(true);
    list.allItemMission[3].get()->OnClickBT();
    f.frame();
    Fade* fade = f.scene().findObjectOfType<Fade>();
    ASSERT_NE(fade, nullptr);
    // Lands near 0.47 s of the one-second fade, where the screen is fully dark.
    f.run(0.45);
    EXPECT_FLOAT_EQ(Fade::Alpha(fade->age), 1.0f) << "dark in the middle";
    f.run(0.6);
    // Searches the scene again instead of using the earlier pointer, which no longer refers to a
    // live object once the fade has ended.
    EXPECT_EQ(f.scene().findObjectOfType<Fade>(true), nullptr) << "gone after a second";
}

}  // namespace
