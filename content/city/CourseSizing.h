// Estimates what a skilled driver makes of a course: a lap time from a speed profile (cornering
// grip, acceleration, braking, speed cap) and the drift points that the game's scoring rule gives
// when every bend tighter than slideRadius is taken sideways. Used to size the eight courses.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace content::city {

class CourseSizing {
public:
    struct Driver {
        float lateralAccel = 7.0f;   // m/s^2 a sliding police car holds
        float maxSpeed = 42.0f;      // m/s (about 150 km/h)
        float accel = 3.5f;          // m/s^2 out of a corner
        float brake = 7.0f;          // m/s^2 into a corner
        float slideRadius = 140.0f;  // m: bends tighter than this are drifted
        float minSlideSpeed = 8.0f;  // m/s: slower than this the car grips
        float frame = 1.0f / 60.0f;  // s
    };
    struct Lap {
        float length = 0.0f;        // m
        float time = 0.0f;          // s from standstill at the start to the finish
        float slidingTime = 0.0f;   // s with the rear wheels sliding
        float longestDrift = 0.0f;  // s of the longest unbroken drift
        int drifts = 0;             // banked drifts
        int points = 0;             // banked drift points, the last drift included
    };

    // `path` from the start to the finish; speedCapKmh 0 for no cap.
    static Lap estimate(const std::vector<glm::vec3>& path, float speedCapKmh, const Driver& driver);
    static Lap estimate(const std::vector<glm::vec3>& path, float speedCapKmh) { return estimate(path, speedCapKmh, Driver{}); }
    // Points of one unbroken drift that scores for `seconds` (gauge full all the time).
    static float driftPoints(float seconds);
};

}  // namespace content::city
