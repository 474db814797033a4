/*
 * Checks how the city's stars are collected, paid, saved, hidden and numbered. The fixture builds
 * "MainStars" with its stars as children and a player; a test then dispatches a trigger on a star
 * as if something had driven into it. A collected star must add 10000 coins, save its own mark and
 * the count, hide itself and put up one notice. Several tests start a new engine and rebuild the
 * scene, so that only what was saved can carry over from one game to the next.
 */
#include "content/cars/DriftHud.h"
#include "game/car/DriftManager.h"
#include "game/missions/FindBonus.h"
#include "game/missions/StarsMain.h"
#include "game/missions/StarsOne.h"

#include "MissionTestSupport.h"

#include <functional>

namespace {

using missions_test::MissionTest;

// The raw pointers below refer to objects of the current scene. After newEngine() they are stale
// until build() has filled them again, so the two calls belong together.
class StarsTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        build();
    }

public:
    // The city's stars as content makes them: "MainStars" with its stars below, and the player
    // before them or (as start-up makes it) after their creation.
    void build(std::vector<int> ids = {1, 2, 3}, bool playerFirst = true) {
        stars.clear();
        {
            // The inner block ends the batch before a late player is made, so with playerFirst
            // false the car really appears after the stars have been set up.
            engine::Scene::Batch batch(scene());
            if (playerFirst) makePlayer();
            engine::Object& mainObj = scene().createObject("MainStars");
            main = &mainObj.addComponent<StarsMain>();
            for (size_t i = 0; i < ids.size(); ++i) {
                engine::Object& o = scene().createObject("Star" + std::to_string(ids[i]), &mainObj);
                // Stars stand at x 100, 200, 300 by their place in the list, not by their ID; the
                // view distance test counts on these positions.
                o.transform().setPosition({100.0f * static_cast<float>(i + 1), 0.0f, 0.0f});
                StarsOne& s = o.addComponent<StarsOne>();
                s.ID = ids[i];
                stars.push_back(&s);
            }
        }
        if (!playerFirst) makePlayer();
    }
    void makePlayer() {
        player = &scene().createObject("Player");
        player->setTag("Player");
    }
    // Stands for quitting and starting again: state comes back from the disk only, and the one
    // frame lets the rebuilt components run before a test looks at them.
    void relaunch() {
        newEngine();
        build();
        eng->frame(kFrame);
    }
    int bonusNotices() { return static_cast<int>(scene().findObjectsOfType<FindBonus>().size()); }

    engine::Object* player = nullptr;
    StarsMain* main = nullptr;
    std::vector<StarsOne*> stars;
};

TEST_F(StarsTest, OnlyThePlayersCarCollectsAStar) {
    struct Case {
        const char* name;
        // A function and not an object, because each case relaunches first and the other object
        // has to be made in the scene that exists then.
        std::function<engine::Object&(StarsTest&)> other;
        bool pays;
    };
    const Case cases[] = {
        {"the car by its tag", [](StarsTest& t) -> engine::Object& { return *t.player; }, true},
        {"an object named Player",
         [](StarsTest& t) -> engine::Object& { return t.scene().createObject("Player"); }, true},
        {"a collider below the car",
         [](StarsTest& t) -> engine::Object& { return t.scene().createObject("WheelFL", t.player); }, true},
        {"the car's layer", [](StarsTest& t) -> engine::Object& {
             engine::Object& o = t.scene().createObject("Body");
             o.setLayer(8);
             return o;
         },
         true},
        {"a traffic car", [](StarsTest& t) -> engine::Object& {
             engine::Object& o = t.scene().createObject("TrafficCar7");
             o.setTag("TrafficCar");
             return o;
         },
         false},
        {"scenery", [](StarsTest& t) -> engine::Object& { return t.scene().createObject("Lamp"); }, false},
    };
    for (const Case& c : cases) {
        relaunch();
        Config.COINS = 500;
        scene().dispatchTrigger(stars[0]->object(), c.other(*this), 0);
        eng->frame(kFrame);
        auto disk = onDisk();
        EXPECT_EQ(Config.COINS, c.pays ? 10500 : 500) << c.name;
        // The 500 coins are set in memory only. The disk therefore still reads 0 when nothing is
        // paid, and 10500 once the star has paid and saved.
        EXPECT_EQ(disk->getInt("coins", 0), c.pays ? 10500 : 0) << c.name;
        EXPECT_EQ(disk->getInt("star-1", 0), c.pays ? 1 : 0) << c.name;
        EXPECT_EQ(disk->getInt("findstars", 0), c.pays ? 1 : 0) << c.name;
        EXPECT_EQ(stars[0]->object().activeSelf(), !c.pays) << c.name << ": hidden once found";
        EXPECT_EQ(bonusNotices(), c.pays ? 1 : 0) << c.name;
        // The empty store has to be saved too; otherwise the next relaunch would find star 1
        // collected and already hidden.
        eng->store().deleteAll();
        eng->store().save();
    }
}

// The coin counter counts the star's coins up with the notice that announces them, not seconds
// later at the next drift.
TEST_F(StarsTest, TheCoinCounterMovesWithTheStarsNotice) {
    engine::Object& hudObject = content::buildDriftHud(scene());
    hudObject.setActive(true);  // as the car turns it on in free ride
    DriftManager& hud = *hudObject.getComponent<DriftManager>();
    eng->frame(kFrame);
    Config.COINS = 500;
    hud.UpdateCoinsTotal();
    scene().dispatchTrigger(stars[0]->object(), *player, 0);
    for (int i = 0; i < 45; ++i) eng->frame(kFrame);  // three quarters of a second
    EXPECT_EQ(Config.COINS, 10500);
    // Exact comparison is meant: the counter must have arrived at its target by now, not merely be
    // close to it.
    EXPECT_EQ(hud.ShownCoins(), 10500.0f);
    EXPECT_EQ(bonusNotices(), 1) << "the notice is still up";
}

// Both triggers and the direct call come without a frame between them, so the star has to be
// marked as taken within the first call. Hiding it at the next frame would be too late, and the
// coins would read 30000.
TEST_F(StarsTest, AStarPaysOnceEvenForTwoCollidersInOneStep) {
    eng->frame(kFrame);
    engine::Object& wheel = scene().createObject("WheelRR", player);
    scene().dispatchTrigger(stars[1]->object(), *player, 0);
    scene().dispatchTrigger(stars[1]->object(), wheel, 0);
    main->GetOneMore(*stars[1]);  // and a direct second call
    eng->frame(kFrame);
    scene().dispatchTrigger(stars[1]->object(), *player, 0);
    EXPECT_EQ(Config.COINS, 10000);
    EXPECT_EQ(main->findStars, 1);
    EXPECT_EQ(bonusNotices(), 1);

    FindBonus* notice = scene().findObjectOfType<FindBonus>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->txtText, "你得到 10 000 金币 !");
    EXPECT_EQ(notice->txtText2, "(奖金 : 1 / 10)");
    run(8.1);
    EXPECT_EQ(bonusNotices(), 0) << "the notice goes after 8 s";

    // A second, different star does pay: 10000 + 10000. The notice's total stays 10 although this
    // scene holds only three stars, so it is not counted from the scene.
    scene().dispatchTrigger(stars[2]->object(), *player, 0);
    EXPECT_EQ(Config.COINS, 20000);
    EXPECT_EQ(scene().findObjectOfType<FindBonus>()->txtText2, "(奖金 : 2 / 10)");
}

TEST_F(StarsTest, ACollectedStarStaysHiddenAndUnpaidInLaterGames) {
    eng->frame(kFrame);
    scene().dispatchTrigger(stars[0]->object(), *player, 0);
    relaunch();
    // Puts the saved 10000 into memory, so that a second payment by the GetOneMore call below
    // would show as 20000.
    Config.COINS = onDisk()->getInt("coins", 0);
    EXPECT_FALSE(stars[0]->Available);
    EXPECT_FALSE(stars[0]->object().activeSelf());
    EXPECT_TRUE(stars[1]->Available && stars[1]->object().activeSelf());
    EXPECT_EQ(main->findStars, 1);
    main->ActiveAllStars(true);
    EXPECT_FALSE(stars[0]->object().activeSelf()) << "showing all stars skips the collected one";
    main->GetOneMore(*stars[0]);
    EXPECT_EQ(Config.COINS, 10000);
}

TEST_F(StarsTest, StarsHideDuringMissionsAndFollowTheViewDistanceInFreeRide) {
    newEngine();
    build({1, 2, 3}, false);  // the car comes after the stars, as start-up makes it
    eng->frame(kFrame);
    scene().dispatchTrigger(stars[2]->object(), *player, 0);  // star 3, at x 300, is collected
    Config.ObjectDistance = 150.0f;                           // star 1 at 100 is near, star 2 at 200 far
    struct Case {
        const char* name;
        int missionStep;
        bool refresh;
        // Forces a known visibility before the frame, so that a case can tell "left as it was"
        // from "changed by the refresh".
        bool before;  // ActiveAllStars(before) first
        bool near, far;
    };
    const Case cases[] = {
        {"mission under way: hidden through the refresh", 2, true, false, false, false},
        {"free ride without a refresh pulse: as they were", 0, false, true, true, true},
        {"free ride refresh: by distance", 0, true, true, true, false},
        {"free ride refresh brings back a hidden near star", 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        // The forced state has to come before the frame that may change it. In the last case both
        // stars start hidden; with a distance of 150 the refresh shows star 1 at 100 and leaves
        // star 2 at 200 hidden.
        main->ActiveAllStars(c.before);
        Config.MissionStep = c.missionStep;
        Config.refreshObjectQuality = c.refresh;
        eng->frame(kFrame);
        EXPECT_EQ(stars[0]->object().activeSelf(), c.near) << c.name;
        EXPECT_EQ(stars[1]->object().activeSelf(), c.far) << c.name;
        EXPECT_FALSE(stars[2]->object().activeSelf()) << c.name << ": a collected star never comes back";
    }
}

TEST(StarIds, DuplicatesAreFoundOnce) {
    struct Case {
        std::vector<int> ids;
        std::vector<int> dups;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
        {{}, {}},
        {{4, 4}, {4}},
        {{1, 2, 2, 3, 3, 3, 1}, {2, 3, 1}},
    };
    // Duplicates are listed in the order in which their second occurrence turns up: in 1, 2, 2, 3,
    // 3, 3, 1 the 2 repeats first, then 3, then 1. The third 3 adds nothing.
    for (const Case& c : cases) EXPECT_EQ(StarsMain::DuplicateStarIds(c.ids), c.dups);
}

// The check reads the IDs from the stars below the given object, so the scene is rebuilt with the
// ID 2 twice to make it refuse.
TEST_F(StarsTest, ContentCheckRefusesStarsSharingAnId) {
    EXPECT_TRUE(StarsMain::CheckStarIds(main->object()));
    newEngine();
    build({1, 2, 2});
    EXPECT_FALSE(StarsMain::CheckStarIds(main->object()));
}

}  // namespace
