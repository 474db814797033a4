/*
 * Checks that a single Link call wires five screens, one of them inactive, by driving one entry
 * point on each and comparing the shared journal with the expected callbacks, in order.
 */
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/drive/WinGui.h"

#include "MissionTestSupport.h"

namespace {

using missions_test::MissionTest;

TEST_F(MissionTest, OneCallLinksEveryScreenOfTheScene) {
    auto& briefing = add<LoadingMissionGui>(MissionScreens::kLoadingMissionBox);
    auto& win = add<WinGui>(MissionScreens::kWinBox);
    auto& lost = add<LostGui>(MissionScreens::kLostBox);
    auto& pause = add<PauseGui>(MissionScreens::kPauseBox);
    auto& list = add<MissionsGui>(MissionScreens::kMissionsBox);
    scene().find(MissionScreens::kLostBox)->setActive(false);  // hidden panels are linked too
    EXPECT_EQ(MissionScreens::Link(scene(), recordingLinks()), 5);

    briefing.onClickLaunchMission();
    win.onClickWinEndMission();
    lost.onClickLostEndAbort();
    pause.onClick_ControlWheel();
    list.showMissions(true);
    // The wheel handler asks for wheel true and pad false, which the recording link writes as
    // "steering(wheel,-)".
    EXPECT_EQ(journal, (std::vector<std::string>{"onClickLaunchMission", "onClickWinEndMission", "onClickLostEndAbort", "steering(wheel,-)", "showMissions(1)"}));
}

}  // namespace
