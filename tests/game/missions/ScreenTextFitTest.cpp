/*
 * Opens the briefing, win, refuel, lost, pause and mission list screens with long texts and fails
 * for each text wider than its room. One scene per screen size serves all of them in turn. The
 * painter notes overflows as it draws, so a screen has to be opened, run for some frames and then
 * checked before the next one opens; otherwise an overflow would be reported under the wrong name.
 */
#include "game/world/DialogTestSupport.h"

#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/ui/ScreenPainter.h"
#include "game/drive/WinGui.h"

#include <string>

namespace {

using dialog_test::DialogScene;

// Adds a non-fatal failure per overflow, so one run lists them all. Taking the list also clears
// the way for the next screen's check.
void expectNoOverflow(const std::string& where) {
    for (const auto& o : ScreenPainter::TakeOverflows()) {
        ADD_FAILURE() << where << ": \"" << o.text << "\" (" << o.style << ") is " << o.width << " wide in " << o.room;
    }
}

// Every screen with the longest texts the game gives it: each text stays inside its box.
TEST(ScreenTextFit, EveryTextOfEveryScreenFitsItsBox) {
    for (glm::ivec2 size : {glm::ivec2(800, 480), glm::ivec2(2400, 1080)}) {
        DialogScene f(size.x, size.y);
        const std::string res = std::to_string(size.x) + "x" + std::to_string(size.y);
        // Drops anything noted earlier, for example at the previous screen size, so that it is not
        // blamed on the first briefing.
        ScreenPainter::TakeOverflows();
        Config.NOADS = true;
        Config.COINS = 9'999'999;
        for (size_t i = 0; i < Config.AllMissions.size(); ++i) {
            Config.currentMISSION = &Config.AllMissions[i];
            auto& briefing = f.screen<LoadingMissionGui>(MissionScreens::kLoadingMissionBox);
            briefing.showLoadingMission(true, LoadingMissionGui::kBriefing);
            f.frame();
            f.frame();
            expectNoOverflow(res + " briefing of mission " + std::to_string(i + 1));
            // Closed before the win screen opens, so that the next check speaks for the win screen
            // alone.
            briefing.showLoadingMission(false, LoadingMissionGui::kBriefing);

            Config.winNbStar = 3;
            // Well above the lowest star's goal and as a rule a longer number: a goal of 1500
            // gives a score of 4500.
            Config.currentScore = Config.AllMissions[i].star1 * 3.0f;
            Config.currentScore2 = 200.0f;
            auto& win = f.screen<WinGui>(MissionScreens::kWinBox);
            // The screen treats verdicts without a NewRun between them as one run, so each mission
            // has to start its own.
            win.NewRun();
            win.showWin(true);
            f.run(1.1);
            expectNoOverflow(res + " win of mission " + std::to_string(i + 1));
            win.showWin(false);
        }
        Config.DistanceKM = 99999.9f;
        Config.MaxSpeed = 99.0f;
        f.screen<LoadingMissionGui>(MissionScreens::kLoadingMissionBox).showLoadingMission(true, LoadingMissionGui::kRefuel);
        f.run(0.5);
        expectNoOverflow(res + " refuel");
        f.screen<LoadingMissionGui>(MissionScreens::kLoadingMissionBox).showLoadingMission(false, LoadingMissionGui::kRefuel);

        for (const char* reason : {"时间到了!", "你的车损坏得很严重...", "没有足够的漂移点 : <color=orange>18 700</color>"}) {
            // Step 0 is free ride and step 2 a mission under way, so each reason is drawn in both
            // situations.
            for (int missionStep : {0, 2}) {
                Config.MissionStep = missionStep;
                Config.failedExplication = reason;
                f.screen<LostGui>(MissionScreens::kLostBox).showLost(true);
                f.run(1.1);
                expectNoOverflow(res + " lost: " + reason);
            }
        }
        // A loss in traffic is marked by this flag and has its own text, which the reasons above
        // do not cover.
        Config.isTriggerCar = true;
        f.screen<LostGui>(MissionScreens::kLostBox).showLost(true);
        f.run(1.1);
        expectNoOverflow(res + " lost in traffic");

        for (int missionStep : {0, 2}) {
            for (int quality : {-1, 0, 1}) {
                Config.MissionStep = missionStep;
                Config.Quality = quality;
                Config.Step = ConfigState::stepInGame;
                auto& pause = f.screen<PauseGui>(MissionScreens::kPauseBox);
                pause.askForPause();
                f.frame();
                f.frame();
                expectNoOverflow(res + " pause");
                // Asking again takes the pause back, so that the next combination opens the screen
                // afresh with its own step and quality.
                pause.askForPause();
            }
        }
        Config.Step = ConfigState::stepShowMissions;
        f.screen<MissionsGui>(MissionScreens::kMissionsBox).showMissions(true);
        f.frame();
        f.frame();
        expectNoOverflow(res + " mission list");
    }
}

}  // namespace
