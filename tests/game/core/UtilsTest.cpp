/*
 * Pins down the exact results of the Utils helpers and of Param2Point, mostly through tables of
 * inputs and expected outputs. The Utils tests run on the CoreTest fixture because some helpers
 * depend on shared state: Config.Quality, Config.DEBUG and the random seed. Param2Point keeps its
 * results in its own fields, so its tests need no fixture; calculParam has to run before those
 * fields are read.
 */
#include "game/core/Param2Point.h"
#include "game/core/Utils.h"

#include "CoreTestSupport.h"

#include "engine/base/Log.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using UtilsTest = CoreTest;

TEST_F(UtilsTest, FormatSpaceNumber) {
    struct Case {
        double in;
        const char* out;
    };
    // Rounds to a whole number first, halves away from zero (1499.5 gives 1 500, -1000.5 gives -1
    // 001), then groups by three digits. A value that rounds to zero loses its minus sign, and NaN
    // or infinity reads as 0.
    const Case cases[] = {
        {12400, "12 400"},
        {1500, "1 500"},
        {500, "500"},
        {-2500, "-2 500"},
        {0, "0"},
        {999, "999"},
        {1000, "1 000"},
        {100000, "100 000"},
        {1234567, "1 234 567"},
        {-999, "-999"},
        {1499.5, "1 500"},
        {1499.4, "1 499"},
        {-0.4, "0"},
        {-1000.5, "-1 001"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::FormatSpaceNumber(c.in), c.out) << c.in;
}

TEST_F(UtilsTest, FormatSeconds) {
    struct Case {
        float in;
        const char* out;
    };
    // Fractions are cut, not rounded, and minutes run past 59 instead of turning into hours. For
    // -65 both parts carry a sign, as -65 / 60 is -1 with remainder -5. Huge input is capped:
    // 357913 * 60 + 56 = 21474836 seconds, which is INT_MAX / 100 rounded down.
    const Case cases[] = {
        {80, "01:20"},
        {65, "01:05"},
        {59.999f, "00:59"},
        {150, "02:30"},
        {3600, "60:00"},
        {0, "00:00"},
        {0.99f, "00:00"},
        {6000, "100:00"},
        {-65, "-01:-05"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
        {1e30f, "357913:56"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::FormatSeconds(c.in), c.out) << c.in;
}

TEST_F(UtilsTest, SmoothFollowCrossesZeroFirst) {
    struct Case {
        float current, target, expected;
    };
    // A target on the other side of zero takes one step to zero, whatever the distance. Going
    // down, that step lands on -0.0001, since zero counts with the positive side and a value
    // resting there would never get past it. On the same side the value moves by 0.1, and a gap
    // smaller than that ends on the target.
    const Case cases[] = {
        {-0.5f, 0.3f, 0.0f},
        {0.0f, 0.3f, 0.1f},
        {0.25f, 0.3f, 0.3f},
        {0.3f, -0.2f, -0.0001f},
        {-0.0001f, -0.2f, -0.1001f},
        {-0.15f, -0.2f, -0.2f},
        {0.3f, 0.3f, 0.3f},
        {0.5f, 0.1f, 0.4f},
        {0.15f, 0.1f, 0.1f},
        {0.0f, -0.3f, -0.0001f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Utils::SmoothFollow(c.current, c.target, 0.1f), c.expected)
            << c.current << " -> " << c.target;
    }
    // Repeated steps reach a target across zero and stay there.
    float v = 0.35f;
    // Goes 0.35, -0.0001, -0.1001, -0.2001, -0.3001, -0.35: five steps. The other fifteen show
    // that it does not overshoot or swing back.
    for (int i = 0; i < 20; ++i) v = Utils::SmoothFollow(v, -0.35f, 0.1f);
    EXPECT_FLOAT_EQ(v, -0.35f);
}

TEST_F(UtilsTest, SmoothVectorClosesASixthOfTheGap) {
    // With a divisor of 6, x moves 6 / 6 = 1 up and y 1 down; the z gap of 0.0005 is under the
    // threshold.
    glm::vec3 v = Utils::SmoothVector({0, 6, 12}, {6, 0, 12.0005f}, 6.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    EXPECT_FLOAT_EQ(v.z, 12.0f) << "gaps below 0.001 do not move";
    // The whole gap comes back, 4 - 1 = 3, as if the divisor were 1.
    EXPECT_FLOAT_EQ(Utils::DividedFollowStep(1, 4, 0), 3.0f) << "a zero divisor must not make infinities";
}

TEST_F(UtilsTest, SmallHelpers) {
    EXPECT_EQ(Utils::NbToPos(0), "0");
    EXPECT_EQ(Utils::NbToPos(1), "1st");
    EXPECT_EQ(Utils::NbToPos(2), "2nd");
    EXPECT_EQ(Utils::NbToPos(3), "3rd");
    EXPECT_EQ(Utils::NbToPos(4), "4th");
    EXPECT_EQ(Utils::NbToPos(11), "11th");
    EXPECT_EQ(Utils::NbToPos(21), "21th");

    // Sums the x and z differences and ignores height: 3 + 4 = 7, where the straight line would be
    // 5.
    EXPECT_FLOAT_EQ(Utils::DistanceFast({0, 50, 0}, {3, 0, -4}), 7.0f);
    EXPECT_FLOAT_EQ(Utils::DistanceFast({-10, 0, 5}, {10, 9, -5}), 30.0f);

    EXPECT_FLOAT_EQ(Utils::Angle180(190), -170);
    EXPECT_FLOAT_EQ(Utils::Angle180(-190), 170);
    // 180 itself is kept and not turned into -180.
    EXPECT_FLOAT_EQ(Utils::Angle180(180), 180);

    const glm::vec3 q{10, 20, 30};
    // Quality -1, 0 and 1 pick x, y and z in turn.
    Config.Quality = -1;
    EXPECT_EQ(Utils::QualityToV3(q), 10);
    Config.Quality = 0;
    EXPECT_EQ(Utils::QualityToV3(q), 20);
    Config.Quality = 1;
    EXPECT_EQ(Utils::QualityToV3(q), 30);

    // Each colour channel is multiplied and held within 0 to 1, so 0.8 * 1.5 = 1.2 becomes 1.
    // Alpha is not scaled but set to 1, whatever came in.
    glm::vec4 d = Utils::DarkFromColor({0.5f, 0.8f, 0.1f, 0.3f}, 1.5f);
    EXPECT_FLOAT_EQ(d.x, 0.75f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    EXPECT_FLOAT_EQ(d.z, 0.15f);
    EXPECT_FLOAT_EQ(d.w, 1.0f);
    EXPECT_FLOAT_EQ(Utils::DarkFromColor({0.5f, 0.5f, 0.5f, 1}, -1).x, 0.0f);

    Utils::ColorRange r = Utils::RandomFrom2Color({1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_TRUE(r.twoColors);
    EXPECT_EQ(r.colorMin, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r.colorMax, glm::vec4(0, 0, 1, 1));
}

TEST_F(UtilsTest, RandomValuesStayInTheirSets) {
    // A fixed seed makes the 600 draws repeat from run to run, so the comparison of whole sets
    // below cannot fail by chance.
    Utils::SetRandomSeed(7);
    std::set<int> seen, signs, signs3;
    for (int i = 0; i < 600; ++i) {
        int n = Utils::nbRandom(5);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);
        seen.insert(n);
        signs.insert(Utils::nbRandomSens());
        signs3.insert(Utils::nbRandomSens3());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(signs, (std::set<int>{-1, 1}));
    EXPECT_EQ(signs3, (std::set<int>{-1, 0, 1}));
    // A bound of zero or less has no valid range and gives 0.
    EXPECT_EQ(Utils::nbRandom(0), 0);
    EXPECT_EQ(Utils::nbRandom(-4), 0);
    EXPECT_EQ(Utils::nbRandom(1), 0);

    Utils::SetRandomSeed(99);
    std::vector<int> a, b;
    for (int i = 0; i < 10; ++i) a.push_back(Utils::nbRandom(1000));
    // Seeding again restarts the sequence; the ten draws above have already moved the generator
    // on.
    Utils::SetRandomSeed(99);
    for (int i = 0; i < 10; ++i) b.push_back(Utils::nbRandom(1000));
    EXPECT_EQ(a, b);
}

TEST_F(UtilsTest, LogIsStampedAndGatedByDebug) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](engine::LogLevel, double, std::string_view m) { lines.emplace_back(m); });
    // Relies on Config.DEBUG being on at the start of the test; the next line switches it off.
    Utils::Log(12.5, "hello");
    Config.DEBUG = false;
    Utils::Log(13.0, "hidden");
    // Put back before the assertions: a failing ASSERT returns at once and would leave a sink that
    // refers to the local lines.
    engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "12.500 : hello");
}

TEST(Param2PointTest, BearingRelativeToHeading) {
    struct Case {
        glm::vec3 p1, p2;
        float initAngle;
        float angleXZ;
    };
    // Zero points along +z and +x is 90; the heading is subtracted and the result wrapped. A
    // heading of 200 towards +z gives -200, which becomes 160. Both ends of the range occur: 90 -
    // 270 = -180 and 90 + 90 = 180.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0, 90},
        {{0, 0, 0}, {1, 0, 0}, 270, -180},
        {{0, 0, 0}, {0, 0, -1}, 0, 180},
        {{0, 0, 0}, {0, 0, 5}, 0, 0},
        {{0, 0, 0}, {-1, 0, 0}, 0, -90},
        {{0, 0, 0}, {1, 0, 1}, 0, 45},
        {{0, 0, 0}, {-1, 0, 1}, 0, -45},
        {{0, 0, 0}, {1, 0, 0}, -90, 180},
        {{5, 0, 5}, {6, 0, 5}, 90, 0},
        {{0, 0, 0}, {0, 0, 1}, 200, 160},
    };
    for (const Case& c : cases) {
        Param2Point p;
        p.calculParam(c.p1, c.p2, c.initAngle);
        EXPECT_NEAR(p.angleXZ, c.angleXZ, 1e-3f) << c.p2.x << "," << c.p2.z << " heading " << c.initAngle;
        EXPECT_GE(p.angleXZ, -180.0f);
        EXPECT_LE(p.angleXZ, 180.0f);
    }
}

TEST(Param2PointTest, DistancesAndElevation) {
    Param2Point p;
    // The difference is p2 minus p1, and sqrt(3 * 3 + 4 * 4) = 5 across the ground. distanceY
    // keeps its sign, while maxDistance takes the larger of the two lengths.
    p.calculParam({1, 10, 1}, {4, 6, 5}, 0);
    EXPECT_EQ(p.vDiff, glm::vec3(3, -4, 4));
    EXPECT_FLOAT_EQ(p.distanceXZ, 5.0f);
    EXPECT_FLOAT_EQ(p.distanceY, -4.0f);
    EXPECT_NEAR(p.angleXY, std::atan(4.0f / 5.0f) * 57.29578f, 1e-4f) << "positive when p2 is below";
    EXPECT_FLOAT_EQ(p.maxDistance(), 5.0f);

    // Straight above there is no ground direction, so both angles are 0 despite the heading of 45.
    // Using p again shows that old results are replaced.
    p.calculParam({0, 0, 0}, {0, 9, 0}, 45);
    EXPECT_EQ(p.angleXZ, 0.0f);
    EXPECT_EQ(p.angleXY, 0.0f);
    EXPECT_FLOAT_EQ(p.maxDistance(), 9.0f);
}

}  // namespace
