/*
 * Builds the city layout and prints its sizes and timings to standard output for a person to read.
 * Nothing is asserted, so poor figures do not fail a test. Each test makes its own CityLayout and
 * calls build() before reading it; one then prints totals, an estimated lap for each course and
 * the ground at the default start, the other prints one line for each road edge with its point and
 * plan counts.
 */
#include "content/city/CityLayout.h"
#include "content/city/CourseSizing.h"
#include "content/city/CourseShapes.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
using namespace content::city;
TEST(DevPrint, Summary) {
    auto t0 = std::chrono::steady_clock::now();
    CityLayout city; city.build();
    auto t1 = std::chrono::steady_clock::now();
    printf("build %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    printf("edges %zu nodes %zu plates %zu lanes %zu buildings %zu props %zu\n", city.roads().edges().size(), city.roads().nodes().size(), city.roads().plates().size(), city.roads().lanes().size(), city.buildings.size(), city.props.size());
    for (const CourseDef& c : city.courses) {
        const auto& sh = CourseShapes::forSpot(c.spot);
        auto lap = CourseSizing::estimate(c.path, sh.speedCapKmh);
        printf("spot %d len %.0f time %.1f slide %.1f longest %.1f drifts %d points %d nodes %zu markers %zu\n", c.spot, lap.length, lap.time, lap.slidingTime, lap.longestDrift, lap.drifts, lap.points, c.nodes.size(), c.markers.size());
    }
    // h starts at 0 so the print below has a defined value even if the call leaves it unwritten.
    float h = 0; bool ok = city.drivableAt(kDefaultStart.x, kDefaultStart.z, &h);
    printf("start drivable %d h %.3f surface %d\n", ok, h, (int)city.roads().surfaceAt({kDefaultStart.x, kDefaultStart.z}).surface);
}
TEST(DevPrint, Edges) {
    CityLayout city; city.build();
    for (const auto& e : city.roads().edges()) printf("edge %d %s from %d to %d pts %zu plan %zu\n", e.id, e.name.c_str(), e.from, e.to, e.centre.size(), city.roads().plan(e.id).size());
}
