/*
 * Checks the in-game mission list: which entries it creates, what each one shows, when the stars
 * are refreshed and when a tap launches a mission. Every test starts with a "MissionsBox" that has
 * a "Content" child and a list component whose links record their calls in a journal. One frame
 * has already run, so the entries exist. The tests then read the entries' fields, change Config or
 * the store and reopen the list, or tap an entry and count the journal lines.
 */
#include "game/drive/ItemMission.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/WinGui.h"

#include "MissionTestSupport.h"

namespace {

using missions_test::MissionTest;

class MissionListTest : public MissionTest {
protected:
    // The base set-up comes first because the scene and engine used here belong to it. The links
    // are replaced before the first frame, so whatever the list calls from then on lands in the
    // journal.
    void SetUp() override {
        MissionTest::SetUp();
        engine::Object& box = scene().createObject("MissionsBox");
        scene().createObject("Content", &box);
        list = &box.addComponent<MissionsGui>();
        list->links = recordingLinks();
        eng->frame(kFrame);
    }
    // Mission ids start at 1 while the array starts at 0, so id 7 reads element 6. There is no
    // range check: ids must stay within 1 to 24.
    ItemMission& entry(int id) { return *list->allItemMission[id - 1].get(); }
    MissionsGui* list = nullptr;
};

TEST_F(MissionListTest, FreshInstallListsEveryMissionPlayableWithoutStars) {
    ASSERT_EQ(list->allItemMission.size(), 24u);
    EXPECT_EQ(list->allDCPrize, (std::array<std::string, 5>{"500", "1000", "1600", "2500", "3500"}));
    // The spot order repeats every eight missions: mission 9 gives (9 - 1) % 8 = 0 and so spot 1,
    // the pair the launch test expects.
    const int spots[] = {1, 6, 7, 3, 4, 2, 8, 5};
    for (int id = 1; id <= 24; ++id) {
        ItemMission& e = entry(id);
        EXPECT_EQ(e.object().parent()->name(), "Content");
        EXPECT_EQ(e.initMissionId, id);
        EXPECT_EQ(e.nbMission, std::to_string(id));
        EXPECT_EQ(e.spotId, spots[(id - 1) % 8]) << id;
        EXPECT_EQ(e.background, spots[(id - 1) % 8]) << id;
        EXPECT_EQ(e.CarDamaged, id >= 17) << id;
        EXPECT_EQ(e.starsShown, 0) << id;
        EXPECT_TRUE(e.interactable && !e.Locked) << id;
        EXPECT_EQ(e.DPTile, "漂移点");
    }
    EXPECT_EQ(entry(1).DPGoal, "1 500");
    EXPECT_EQ(entry(22).DPGoal, "18 700");
}

TEST_F(MissionListTest, ReopeningShowsTheStarsWonMeanwhile) {
    list->showMissions(true);
    WinGui& win = add<WinGui>("WinBox");
    // Element 6 is mission 7, so the two stars won here belong to entry 7.
    Config.currentMISSION = &Config.AllMissions[6];
    Config.winNbStar = 2;
    win.showWin(true);
    // Mission 24 is written straight to the store, without a win screen, to show that reopening
    // reads stored stars whichever way they got there.
    eng->store().setInt("mission_24", 3);
    EXPECT_EQ(entry(7).starsShown, 0) << "stars refresh when the list opens";
    list->showMissions(false);
    list->showMissions(true);
    EXPECT_EQ(entry(7).starsShown, 2);
    EXPECT_EQ(entry(24).starsShown, 3);
    EXPECT_EQ(entry(6).starsShown, 0);
    EXPECT_EQ(calls("showMissions(1)"), 2);
    EXPECT_EQ(calls("showMissions(0)"), 1);
}

TEST_F(MissionListTest, AnEntryLaunchesOnlyWhileTheListIsTheScreen) {
    // The manager leaves Step 11 for the briefing, as the real one does.
    list->links.PreLaunchMission = [this](int spot, int id) {
        journal.push_back("PreLaunchMission(" + std::to_string(spot) + "," + std::to_string(id) + ")");
        Config.Step = ConfigState::stepLoadingMission;
    };
    struct Case {
        int step;
        int launches;
    };
    const Case cases[] = {{11, 1}, {5, 0}, {8, 0}, {3, 0}};
    for (const Case& c : cases) {
        Config.Step = c.step;
        journal.clear();
        entry(9).OnClickBT();
        // On step 11 the first tap moves Config.Step to loading, so the second finds another
        // screen and launches nothing: two taps, one call.
        entry(9).OnClickBT();  // a second tap during the fade
        EXPECT_EQ(calls("PreLaunchMission(1,9)"), c.launches) << "step " << c.step;
    }
}

}  // namespace
