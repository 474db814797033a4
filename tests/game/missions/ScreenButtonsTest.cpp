/*
 * Touches the buttons of the mission screens and checks what each touch sets off. A table pairs
 * the steps that open a screen with the button to touch and a check on the outcome. For each of
 * three screen sizes and each row, a fresh scene gets links that write their names into a journal,
 * the screen is opened and drawn, and the button's rectangle is looked up. A tap in the corner
 * must leave the journal empty; the tap on the button must then satisfy the row's check.
 */
#include "game/world/DialogTestSupport.h"

#include "game/drive/ItemMission.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/WinGui.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using dialog_test::DialogScene;

// Each screen brought up as the game brings it up, then a finger on one of its buttons (found
// where this screen size put it): the button's operation runs, on every screen shape.
TEST(ScreenButtons, ATouchOnAButtonRunsItsOperationOnEveryScreenSize) {
    struct Case {
        const char* name;
        std::function<void(DialogScene&)> open;
        // This is the key handed to ScreenPainter::LastDrawn, so it has to match what the button
        // is drawn under; a changed caption makes the lookup return null.
        std::string button;
        // The check gets the journal of link calls but may read Config as well, for a button whose
        // effect is a setting and not a link.
        std::function<bool(const std::vector<std::string>&)> happened;
        glm::vec2 at{0.5f, 0.5f};  // where on the button, as a fraction of its size
    };
    // The returned check keeps only the pointer, so op must outlive the table; string literals do.
    // std::find compares it with the journal's strings by content.
    auto called = [](const char* op) {
        return [op](const std::vector<std::string>& j) { return std::find(j.begin(), j.end(), op) != j.end(); };
    };
    const std::vector<Case> cases = {
        {"briefing start",
         [](DialogScene& f) {
             Config.NOADS = true;
             Config.currentMISSION = &Config.AllMissions[0];
             f.screen<LoadingMissionGui>(MissionScreens::kLoadingMissionBox).showLoadingMission(true, 0);
         },
         "GO", called("onClickLaunchMission")},
        {"win continue",
         [](DialogScene& f) {
             Config.currentMISSION = &Config.AllMissions[0];
             Config.winNbStar = 2;
             f.screen<WinGui>(MissionScreens::kWinBox).showWin(true);
             // The win panel comes up about a second after the verdict, so its button cannot be
             // touched before this time has passed.
             f.run(1.1);
         },
         "OK", called("onClickWinEndMission")},
        {"lost retry",
         [](DialogScene& f) {
             Config.MissionStep = ConfigState::mstepInGame;
             f.screen<LostGui>(MissionScreens::kLostBox).showLost(true);
             f.run(1.1);
         },
         "重试任务", called("onClickLostEndRetry")},
        {"pause steering wheel",
         [](DialogScene& f) {
             Config.Step = ConfigState::stepInGame;
             f.screen<PauseGui>(MissionScreens::kPauseBox).askForPause();
         },
         "方向盘", [](const std::vector<std::string>&) { return Config.PadMode == 2; }},
        {"pause quality slider to high",
         [](DialogScene& f) {
             Config.Step = ConfigState::stepInGame;
             f.screen<PauseGui>(MissionScreens::kPauseBox).askForPause();
         },
         "quality slider",
         [](const std::vector<std::string>& j) {
             // The touch at 0.95 of the width lands near the right end, which stands for quality
             // 1. Exactly one SetQuality call is demanded, so a tap that applied the setting twice
             // fails even if the value is right.
             return Config.Quality == 1 && std::count(j.begin(), j.end(), "SetQuality") == 1;
         },
         {0.95f, 0.5f}},
        {"mission list entry 7",
         [](DialogScene& f) {
             Config.Step = ConfigState::stepShowMissions;
             f.screen<MissionsGui>(MissionScreens::kMissionsBox).showMissions(true);
         },
         "mission 7",
         [](const std::vector<std::string>& j) {
             // Index 6 holds mission 7. The spot comes first and the id second, so swapped
             // arguments would not match.
             const std::string want = "PreLaunchMission(" + std::to_string(Config.AllMissions[6].spotId) + ",7)";
             return std::find(j.begin(), j.end(), want) != j.end();
         }},
        {"mission list close",
         [](DialogScene& f) {
             Config.Step = ConfigState::stepShowMissions;
             f.screen<MissionsGui>(MissionScreens::kMissionsBox).showMissions(true);
         },
         "ButtonClose", called("onClickMissionsHide")},
    };
    for (glm::ivec2 size : {glm::ivec2(800, 480), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        for (const Case& c : cases) {
            DialogScene f(size.x, size.y);
            std::vector<std::string> journal;
            ScreenLinks links;
            auto op = [&journal](const char* name) { return [&journal, name] { journal.emplace_back(name); }; };
            links.onClickLaunchMission = op("onClickLaunchMission");
            links.onClickWinEndMission = op("onClickWinEndMission");
            links.onClickLostEndRetry = op("onClickLostEndRetry");
            links.onClickMissionsHide = op("onClickMissionsHide");
            links.SetQuality = [&journal](float) { journal.emplace_back("SetQuality"); };
            links.PreLaunchMission = [&journal](int spot, int id) {
                journal.push_back("PreLaunchMission(" + std::to_string(spot) + "," + std::to_string(id) + ")");
            };
            MissionScreens::Link(f.scene(), links);
            c.open(f);
            f.frame();
            f.frame();
            const std::string at = c.name + std::string(" at ") + std::to_string(size.x) + "x" + std::to_string(size.y);
            const engine::ui::Rect* r = ScreenPainter::LastDrawn(c.button);
            // The pointer is read just below, so a missing button has to end the test here; the
            // remaining rows and sizes are then not run.
            ASSERT_NE(r, nullptr) << at;
            // Inside the screen, and a tap beside the card reaches nothing.
            EXPECT_GE(r->x, 0.0f) << at;
            EXPECT_LE(r->x + r->width, static_cast<float>(size.x)) << at;
            EXPECT_GE(r->y, 0.0f) << at;
            EXPECT_LE(r->y + r->height, static_cast<float>(size.y)) << at;
            // On 800x480 this is the point (2, 478). The empty journal also proves that merely
            // opening and drawing the screen called none of the links.
            f.tap({2.0f, static_cast<float>(size.y) - 2.0f});
            EXPECT_TRUE(journal.empty()) << at;
            // With the default of 0.5 this is the button's centre; the slider row aims at 95 % of
            // the width instead.
            f.tap({r->x + r->width * c.at.x, r->y + r->height * c.at.y});
            EXPECT_TRUE(c.happened(journal)) << at;
        }
    }
}

}  // namespace
