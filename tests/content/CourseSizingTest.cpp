// The drift courses against the game's 24 missions: a skilled lap (every bend drifted) finishes
// in time with room to spare and banks the 3-star points; and the estimator's scoring rule itself.
#include "content/city/CityLayout.h"
#include "content/city/CourseShapes.h"
#include "content/city/CourseSizing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace content::city {
namespace {

std::vector<glm::vec3> circle(float r, float turns) {
    std::vector<glm::vec3> line;
    const int n = static_cast<int>(turns * 6.2831853f * r / 2.0f);
    for (int i = 0; i <= n; ++i) {
        const float a = turns * 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        line.push_back({r * std::sin(a), 0.0f, r - r * std::cos(a)});
    }
    return line;
}

TEST(CourseSizing, FollowsTheScoringRuleOfOneLongDrift) {
    // Piecewise rates 100/200/300/400 points a second, stepping at 200, 1200 and 3200 points.
    EXPECT_FLOAT_EQ(CourseSizing::driftPoints(2.0f), 200.0f);
    EXPECT_FLOAT_EQ(CourseSizing::driftPoints(7.0f), 1200.0f);
    EXPECT_NEAR(CourseSizing::driftPoints(13.6667f), 3200.0f, 0.1f);
    EXPECT_NEAR(CourseSizing::driftPoints(20.0f), 3200.0f + 400.0f * 6.3333f, 0.5f);
    // A steady circle slid at constant speed: one drift, banked after the finish; the simulated
    // frames agree with the closed form once the gauge fill (about 0.4 s) is taken off and the
    // 0.3 s the full gauge keeps scoring after the slide ends is added.
    CourseSizing::Driver d;
    const CourseSizing::Lap lap = CourseSizing::estimate(circle(40.0f, 3.0f), 0.0f, d);
    EXPECT_EQ(lap.drifts, 1);
    const float v = std::sqrt(d.lateralAccel * 40.0f);
    // It grips only while pulling away below minSlideSpeed (8 m/s at 3.5 m/s^2: about 2.3 s).
    EXPECT_GT(lap.slidingTime, lap.time - 3.0f);
    EXPECT_GT(lap.time, lap.length / v);
    EXPECT_NEAR(static_cast<float>(lap.points), CourseSizing::driftPoints(lap.slidingTime - 0.1f), 60.0f);
    // A straight never slides: no points, however long.
    const CourseSizing::Lap straight = CourseSizing::estimate({{0, 0, 0}, {0, 0, 800}}, 0.0f);
    EXPECT_EQ(straight.points, 0);
    EXPECT_EQ(straight.drifts, 0);
    // A speed cap slows the lap.
    EXPECT_GT(CourseSizing::estimate(circle(140.0f, 1.0f), 60.0f).time, CourseSizing::estimate(circle(140.0f, 1.0f), 0.0f).time);
}

TEST(CourseSizing, EveryCourseFitsItsThreeMissions) {
    struct Mission {
        int id, spot;
        float goal, seconds;
    };
    const Mission missions[] = {
        {1, 1, 1500, 80}, {2, 6, 3600, 110}, {3, 7, 4600, 120}, {4, 3, 5800, 130}, {5, 4, 2400, 105}, {6, 2, 7500, 160}, {7, 8, 6000, 155}, {8, 5, 4300, 110}, {9, 1, 4100, 65}, {10, 6, 7200, 100}, {11, 7, 7400, 110}, {12, 3, 11500, 120}, {13, 4, 5700, 95}, {14, 2, 12400, 150}, {15, 8, 9500, 145}, {16, 5, 7500, 100}, {17, 1, 6900, 65}, {18, 6, 10900, 100}, {19, 7, 10300, 110}, {20, 3, 18100, 120}, {21, 4, 9300, 95}, {22, 2, 18700, 150}, {23, 8, 14300, 145}, {24, 5, 11800, 100}};
    CityLayout city;
    city.build();
    for (const Mission& m : missions) {
        const CourseDef& c = city.courses[static_cast<std::size_t>(m.spot - 1)];
        const CourseSizing::Lap lap = CourseSizing::estimate(c.path, city.spots[static_cast<std::size_t>(m.spot - 1)].Speed_M);
        // Room to spare: at most 85 % of the time limit, and 3 stars (1.2 x goal) with 5 % over.
        EXPECT_LT(lap.time, 0.85f * m.seconds) << "mission " << m.id << " on " << c.assetName;
        EXPECT_GT(static_cast<float>(lap.points), 1.2f * m.goal * 1.05f) << "mission " << m.id << " on " << c.assetName;
        // And a lap is no stroll: it needs most of the lap drifted for the hardest goal of the spot.
        EXPECT_GT(lap.slidingTime, 0.5f * lap.time) << c.assetName;
    }
}

}  // namespace
}  // namespace content::city
