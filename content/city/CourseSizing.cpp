/*
 * Turns a driving line into a lap estimate. estimate resamples the line, reads a bend radius at
 * each sample, limits speed by grip, acceleration and braking, then steps along the line frame by
 * frame. Each frame passes a slide flag to DriftRule, which keeps the gauge, the multiplier and
 * the banked totals that end up in the Lap. driftPoints gives the score of one long drift in
 * closed form, without the simulation.
 */
#include "content/city/CourseSizing.h"

#include "content/city/PathShape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

// The drift gauge and points of the game's scoring rule, fed one "rear wheels slide" flag a frame.
struct DriftRule {
    float gauge = 0.0f, rate = 0.055f, points = 0.0f;
    int factor = 0;
    bool drifting = false;
    int total = 0, banked = 0;
    float run = 0.0f, longest = 0.0f;

    static int roundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
    // Ends one drift; a drift that never filled the gauge still counts here, with 0 points. The
    // caller has already zeroed the gauge.
    void bank() {
        total += roundHalfEven(points);
        ++banked;
        points = 0.0f;
        factor = 0;
        rate = 0.055f;
        drifting = false;
    }
    void frame(bool slide, float dt) {
        if (slide) drifting = true;
        run = slide ? run + dt : 0.0f;
        longest = std::max(longest, run);
        if (!drifting) return;
        const float sens = slide ? 1.0f : -1.0f;
        // The rate drifts up while sliding and down otherwise, so a short break between bends only
        // starts to drain the gauge and the drift can carry on.
        rate = std::clamp(rate + dt * 0.1f * sens, -0.48f * 0.055f, 1.1f * 0.055f);
        gauge += rate * dt * 45.0f;
        if (gauge <= 0.0f) {
            gauge = 0.0f;
            bank();
            return;
        }
        if (gauge < 1.0f) return;
        // Zeroing the rate at the top lets the drain begin on the first frame without a slide.
        // From 1.2 the gauge needs roughly 1.1 s to empty, and points still run until it drops
        // below 1.
        if (gauge >= 1.2f) {
            gauge = 1.2f;
            rate = 0.0f;
        }
        points += dt * static_cast<float>(factor) * 100.0f;
        if (factor == 0)
            factor = 1;
        else if (factor == 1 && points > 200.0f)
            factor = 2;
        else if (factor == 2 && points > 1200.0f)
            factor = 3;
        else if (factor == 3 && points > 3200.0f)
            factor = 4;
    }
};

}  // namespace

// For example, 10 s gives 1200 + 300 * 3 = 2100. The breakpoints match the point thresholds in
// DriftRule::frame.
float CourseSizing::driftPoints(float t) {
    // 100/s to 200, 200/s to 1200, 300/s to 3200, then 400/s.
    if (t <= 2.0f) return 100.0f * t;
    if (t <= 7.0f) return 200.0f + 200.0f * (t - 2.0f);
    if (t <= 13.6667f) return 1200.0f + 300.0f * (t - 7.0f);
    return 3200.0f + 400.0f * (t - 13.6667f);
}

CourseSizing::Lap CourseSizing::estimate(const std::vector<glm::vec3>& input, float capKmh, const Driver& d) {
    Lap lap;
    if (input.size() < 2) return lap;
    const float step = 2.0f;
    const std::vector<glm::vec3> path = PathShape::resample(input, step);
    const std::size_t n = path.size();
    lap.length = step * static_cast<float>(n - 1);
    // Curvature from the heading change over +-6 m.
    std::vector<float> radius(n, 1e9f), vmax(n);
    const int w = 3;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = i >= static_cast<std::size_t>(w) ? i - w : 0, b = std::min(n - 1, i + w);
        const std::size_t a1 = std::min(a + 1, n - 1), b0 = b > 0 ? b - 1 : 0;
        glm::vec2 d0(path[a1].x - path[a].x, path[a1].z - path[a].z), d1(path[b].x - path[b0].x, path[b].z - path[b0].z);
        if (glm::length(d0) < 1e-4f || glm::length(d1) < 1e-4f || b - a < 2) continue;
        d0 = glm::normalize(d0);
        d1 = glm::normalize(d1);
        const float turn = std::acos(std::clamp(glm::dot(d0, d1), -1.0f, 1.0f));
        // The two headings belong to the first and last pieces of the window, whose middles are b
        // - a - 1 steps apart: 10 m away from the ends, so a turn of 0.1 rad means a 100 m radius.
        const float arc = step * static_cast<float>(b - a - 1);
        if (turn > 1e-4f) radius[i] = arc / turn;
    }
    const float cap = capKmh > 0.0f ? std::min(d.maxSpeed, capKmh / 3.6f) : d.maxSpeed;
    for (std::size_t i = 0; i < n; ++i) vmax[i] = std::min(cap, std::sqrt(d.lateralAccel * radius[i]));
    std::vector<float> v(n);
    v[0] = 0.0f;
    for (std::size_t i = 1; i < n; ++i) v[i] = std::min(vmax[i], std::sqrt(v[i - 1] * v[i - 1] + 2.0f * d.accel * step));
    // The forward pass limits speeding up from standstill; this backward pass then lowers speeds
    // ahead of a bend so that braking suffices. Both use v^2 = u^2 + 2as.
    for (std::size_t i = n - 1; i-- > 0;) v[i] = std::min(v[i], std::sqrt(v[i + 1] * v[i + 1] + 2.0f * d.brake * step));
    // Drive it frame by frame through the scoring rule.
    DriftRule rule;
    float s = 0.0f, t = 0.0f;
    const float total = lap.length;
    while (s < total && t < 1000.0f) {
        const std::size_t i = std::min(n - 1, static_cast<std::size_t>(s / step));
        // The 1 m/s floor keeps the car moving whatever the profile says.
        const float speed = std::max(1.0f, v[std::min(n - 1, i + 1)] * 0.5f + v[i] * 0.5f);
        const bool slide = radius[i] < d.slideRadius && speed >= d.minSlideSpeed;
        if (slide) lap.slidingTime += d.frame;
        rule.frame(slide, d.frame);
        s += speed * d.frame;
        t += d.frame;
    }
    // Taken before the run-out below, whose frames must not lengthen the lap.
    lap.time = t;
    // Past the finish the car straightens; the drift banks while the result waits.
    for (int k = 0; k < 600 && rule.drifting; ++k) rule.frame(false, d.frame);
    lap.points = rule.total;
    lap.drifts = rule.banked;
    lap.longestDrift = rule.longest;
    return lap;
}

}  // namespace content::city
