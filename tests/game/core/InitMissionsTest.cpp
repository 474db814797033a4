/*
 * Pins the mission catalogue that InitMissions::setAllMissions builds in Config.AllMissions, along
 * with the arithmetic that rests on it. One test compares each row with a hand-written table,
 * another rebuilds the catalogue while a mission is selected, and the rest cover star thresholds,
 * coin prizes and the lookup from id to position. Each test starts with an empty catalogue because
 * the fixture resets Config, so it has to call setAllMissions before indexing.
 */
#include "game/core/InitMissions.h"
#include "game/core/Utils.h"

#include "CoreTestSupport.h"

#include <string>

namespace {

// One expected mission. goal is compared with star1, seconds with opt2 and damage with opt3; the
// values shared by the whole catalogue are checked as literals in the test.
struct Row {
    int id, spot;
    float goal, seconds, damage;
    int coin;
    const char* name;
};

// Order matters: row i is compared with AllMissions[i], and ids run from 1 to 24, so a mission
// sits at index id - 1.
const Row kExpected[] = {
    {1, 1, 1500, 80, 0, 500, "跟踪码头工人"},
    {2, 6, 3600, 110, 0, 500, "追踪家"},
    {3, 7, 4600, 120, 0, 500, "跟踪森林"},
    {4, 3, 5800, 130, 0, 500, "跟踪山"},
    {5, 4, 2400, 105, 0, 500, "跟踪停车"},
    {6, 2, 7500, 160, 0, 1000, "跟踪速度"},
    {7, 8, 6000, 155, 0, 1000, "跟踪桥"},
    {8, 5, 4300, 110, 0, 1000, "跟踪教堂"},
    {9, 1, 4100, 65, 0, 1000, "跟踪码头工人"},
    {10, 6, 7200, 100, 0, 1000, "追踪家"},
    {11, 7, 7400, 110, 0, 1600, "跟踪森林"},
    {12, 3, 11500, 120, 0, 1600, "跟踪山"},
    {13, 4, 5700, 95, 0, 1600, "跟踪停车"},
    {14, 2, 12400, 150, 0, 1600, "跟踪速度"},
    {15, 8, 9500, 145, 0, 1600, "跟踪桥"},
    {16, 5, 7500, 100, 0, 2500, "教堂的跟踪"},
    {17, 1, 6900, 65, 1, 2500, "跟踪码头工人"},
    {18, 6, 10900, 100, 1, 2500, "追踪家"},
    {19, 7, 10300, 110, 1, 2500, "跟踪森林"},
    {20, 3, 18100, 120, 1, 2500, "山跟踪"},
    {21, 4, 9300, 95, 1, 3500, "停车跟踪"},
    {22, 2, 18700, 150, 1, 3500, "速度跟踪"},
    {23, 8, 14300, 145, 1, 3500, "桥跟踪"},
    {24, 5, 11800, 100, 1, 3500, "教堂的跟踪"},
};

using InitMissionsTest = CoreTest;

TEST_F(InitMissionsTest, EveryRowOfTheCatalogue) {
    InitMissions::setAllMissions();
    // An assertion, not an expectation, so a short catalogue ends the test before the loop reads
    // past its end.
    ASSERT_EQ(Config.AllMissions.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        const Row& r = kExpected[i];
        const OneMission& m = Config.AllMissions[i];
        SCOPED_TRACE("mission " + std::to_string(r.id));
        EXPECT_EQ(m.Id, r.id);
        EXPECT_EQ(m.spotId, r.spot);
        EXPECT_EQ(m.star1, r.goal);
        EXPECT_EQ(m.opt2, r.seconds);
        EXPECT_EQ(m.opt3, r.damage);
        EXPECT_EQ(m.coin, r.coin);
        EXPECT_EQ(m.line1, r.name);
        EXPECT_EQ(m.Type, ConfigState::typeTrackDrift);
        EXPECT_EQ(m.star2, 10.0f);
        EXPECT_EQ(m.star3, 20.0f);
        EXPECT_EQ(m.opt1, 1.0f);
        EXPECT_FALSE(m.traffic);
        // Fields of the other mission kinds stay at their defaults.
        EXPECT_TRUE(m.strType.empty() && m.line2.empty() && m.introCam1.empty());
        EXPECT_FALSE(m.HasSB);
        EXPECT_EQ(m.starsigne2, "<=");
        EXPECT_EQ(m.starsigne3, "<=");
        // Three passes over the spots in one fixed order.
        const int order[8] = {1, 6, 7, 3, 4, 2, 8, 5};
        // For example, index 13 is mission 14: 13 % 8 = 5, and order[5] is spot 2.
        EXPECT_EQ(m.spotId, order[i % 8]);
    }
}

TEST_F(InitMissionsTest, RebuildKeepsTwentyFourAndTheCurrentMission) {
    InitMissions::setAllMissions();
    // currentMISSION points into AllMissions itself, so a rebuild that moved the elements would
    // leave it dangling. The checks below want the same address and, at that address, mission 14
    // again.
    Config.currentMISSION = &Config.AllMissions[13];
    InitMissions::setAllMissions();
    EXPECT_EQ(Config.AllMissions.size(), 24u);
    ASSERT_NE(Config.currentMISSION, nullptr);
    EXPECT_EQ(Config.currentMISSION, &Config.AllMissions[13]);
    EXPECT_EQ(Config.currentMISSION->Id, 14);
}

TEST_F(InitMissionsTest, StarThresholds) {
    InitMissions::setAllMissions();
    struct Case {
        int id;
        float points;
        int stars;
    };
    // star2 = 10 and star3 = 20 act as percentages above the goal in star1. Mission 1 has a goal
    // of 1500, so two stars start at 1650 and three at 1800; mission 20 has 18100, which gives
    // 19910 and 21720.
    const Case cases[] = {
        {1, 1649, 1},
        {1, 1650, 2},
        {1, 1799, 2},
        {1, 1800, 3},
        {1, 1500, 1},
        {1, 99999, 3},
        // 12400 * 1.1 = 13640 and * 1.2 = 14880: reaching a threshold exactly earns it.
        {14, 13639.9f, 1},
        {14, 13640, 2},
        {14, 14879, 2},
        {14, 14880, 3},
        {20, 19910, 2},
        {20, 21720, 3},
        {20, 21719, 2},
    };
    for (const Case& c : cases) {
        const OneMission& m = Config.AllMissions[static_cast<size_t>(Utils::MissionGetPosFromId(c.id))];
        EXPECT_EQ(m.NbStarFor(c.points), c.stars) << "mission " << c.id << " with " << c.points << " points";
    }
}

TEST_F(InitMissionsTest, CoinPrizesPerGroup) {
    InitMissions::setAllMissions();
    struct Case {
        int id, one, two, three;
    };
    // One mission from each prize group. Two stars pay 10 % more than the base and three stars 20
    // % more, so 1600 becomes 1760 and then 1920.
    const Case cases[] = {{1, 500, 550, 600}, {6, 1000, 1100, 1200}, {11, 1600, 1760, 1920}, {16, 2500, 2750, 3000}, {24, 3500, 3850, 4200}};
    for (const Case& c : cases) {
        const OneMission& m = Config.AllMissions[static_cast<size_t>(c.id - 1)];
        EXPECT_EQ(m.CoinPrize(1), c.one) << c.id;
        EXPECT_EQ(m.CoinPrize(2), c.two) << c.id;
        EXPECT_EQ(m.CoinPrize(3), c.three) << c.id;
        EXPECT_EQ(m.CoinPrize(0), c.one) << "no stars pays the base prize, never more";
    }
}

TEST_F(InitMissionsTest, PositionFromId) {
    // Position 0 is the answer for an unknown id as well as for mission 1. A caller cannot tell
    // the two apart from the result, and with an empty catalogue 0 is not a valid index.
    EXPECT_EQ(Utils::MissionGetPosFromId(5), 0) << "empty catalogue";
    InitMissions::setAllMissions();
    EXPECT_EQ(Utils::MissionGetPosFromId(24), 23);
    EXPECT_EQ(Utils::MissionGetPosFromId(1), 0);
    EXPECT_EQ(Utils::MissionGetPosFromId(25), 0);
    EXPECT_EQ(Utils::MissionGetPosFromId(-3), 0);
}

}  // namespace
