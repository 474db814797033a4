// The autopilot's pieces off the city: where the car is along its line and how the line bends,
// which way the pilot steers and when it flicks, backs out or catches a spin, and what its
// gamepad hands leave in the input for the car's keyboard-and-pad component to read.
#include "game/autopilot/DriftPilot.h"
#include "game/autopilot/DriveLine.h"
#include "game/autopilot/PadHands.h"

#include "engine/input/Input.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// A circle of radius r round the origin, driven clockwise seen from above (a right-hand bend
// in this x-right, z-forward frame), starting at (-r, 0) heading +z.
DriveLine circle(float r, int points) {
    std::vector<glm::vec3> p;
    for (int i = 0; i <= points; ++i) {
        const float a = kPi - 2.0f * kPi * static_cast<float>(i) / static_cast<float>(points);
        p.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
    return DriveLine(p);
}

TEST(DriveLine, DistancesPointsAndBends) {
    DriveLine straight({{0, 0, 0}, {0, 0, 10}, {0, 0, 10.2f}, {0, 0, 30}});
    EXPECT_EQ(straight.points().size(), 3u) << "a point closer than half a metre is skipped";
    EXPECT_FLOAT_EQ(straight.length(), 30.0f);
    EXPECT_NEAR(straight.project({3, 0, 12}, 0.0f, 5.0f, 40.0f), 12.0f, 1e-4f);
    EXPECT_NEAR(straight.pointAt(35.0f).z, 35.0f, 1e-4f) << "the line runs on past its end";
    EXPECT_GT(straight.tightestRadius(0.0f, 30.0f), 1e5f);

    const DriveLine round = circle(40.0f, 48);
    EXPECT_NEAR(round.tightestRadius(10.0f, 60.0f), 40.0f, 1.5f);
    EXPECT_GT(round.turnBetween(0.0f, 30.0f), 0.5f) << "a right-hand bend turns positive";
    EXPECT_NEAR(round.turnBetween(0.0f, round.length()), 2.0f * kPi * 47.0f / 48.0f, 0.01f) << "47 corners of 7.5 degrees";

    // Where the line passes the same place twice, the search window keeps the leg the car is on.
    DriveLine loop({{0, 0, 0}, {0, 0, 50}, {20, 0, 50}, {20, 0, 25}, {-20, 0, 25}});
    EXPECT_NEAR(loop.project({0, 0, 25}, 20.0f, 8.0f, 40.0f), 25.0f, 0.5f);
    EXPECT_NEAR(loop.project({0, 0, 25}, 110.0f, 8.0f, 40.0f), 115.0f, 0.5f);
}

TEST(DriveLine, SmoothedLineRoundsNodeKinksWithoutLeavingTheRoad) {
    // Course nodes 18 m apart round r 34: the smoothed line keeps its start, stays near the arc
    // and bends about as tightly as the arc, not in 30-degree kinks at the nodes.
    const DriveLine round = circle(34.0f, 12);
    const DriveLine soft = round.smoothed(2.0f);
    EXPECT_NEAR(soft.points().front().x, -34.0f, 1e-3f);
    EXPECT_NEAR(soft.length(), round.length(), 0.05f * round.length());
    for (float d = 20.0f; d < soft.length() - 20.0f; d += 5.0f) {
        EXPECT_NEAR(glm::length(soft.pointAt(d)), 34.0f, 2.5f) << d;
    }
    EXPECT_GT(soft.tightestRadius(20.0f, 120.0f), 24.0f);
    EXPECT_LT(soft.tightestRadius(20.0f, 120.0f), 36.0f);
    EXPECT_GT(soft.points().size(), 5 * round.points().size());
    EXPECT_EQ(round.smoothed(0.0f).points().size(), round.points().size()) << "no step: the line as it is";
}

// An S of two r 70 arcs of 60 degrees, right then left, from the origin heading +z, sampled every
// `step` metres along it.
std::vector<glm::vec3> sBend(float step) {
    const float r = 70.0f, arc = r * 60.0f * kPi / 180.0f;
    std::vector<glm::vec3> p;
    const glm::vec3 mid{r * (1.0f - std::cos(kPi / 3.0f)), 0.0f, r * std::sin(kPi / 3.0f)};
    for (float s = 0.0f; s <= 2.0f * arc + 1e-3f; s += step) {
        if (s <= arc) {
            p.push_back({r - r * std::cos(s / r), 0.0f, r * std::sin(s / r)});
        } else {
            const float a = kPi / 3.0f - (s - arc) / r;  // the second arc mirrors the first about its end
            p.push_back({2.0f * mid.x - (r - r * std::cos(a)), 0.0f, 2.0f * mid.z - r * std::sin(a)});
        }
    }
    return p;
}

TEST(DriveLine, FittedLineGivesBackTheArcsTheNodesWereTakenFrom) {
    // Nodes 36.7 m apart (10 degrees of arc short of the 45 m the courses allow) on an S of r 70 arcs.
    const std::vector<glm::vec3> truth = sBend(0.5f);
    std::vector<glm::vec3> nodes;
    for (size_t i = 0; i < truth.size(); i += 73) nodes.push_back(truth[i]);
    nodes.push_back(truth.back());
    const DriveLine raw(nodes), fit = raw.fitted(2.0f);
    float worst = 0.0f;
    for (float d = 0.0f; d <= fit.length(); d += 1.0f) {
        float nearest = 1e9f;
        for (const glm::vec3& q : truth) nearest = std::min(nearest, glm::length(fit.pointAt(d) - q));
        worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, 0.4f) << "the polyline cuts 2.4 m inside the arcs between nodes";
    EXPECT_NEAR(fit.length(), 2.0f * 70.0f * kPi / 3.0f, 1.0f);
    // Each arc reads as r 70 and its own hand, turning over at the S's middle.
    const float half = fit.length() / 2.0f;
    EXPECT_NEAR(fit.tightestRadius(5.0f, 20.0f, 8.0f), 70.0f, 3.0f);
    EXPECT_NEAR(fit.tightestRadius(half + 15.0f, 20.0f, 8.0f), 70.0f, 3.0f);
    EXPECT_GT(fit.turnBetween(half - 12.0f, half - 2.0f), 0.1f);
    EXPECT_LT(fit.turnBetween(half + 2.0f, half + 12.0f), -0.1f);
    EXPECT_EQ(DriveLine({{0, 0, 0}, {0, 0, 9}}).fitted(2.0f).points().size(), 2u) << "two points: the line as it is";
}

PilotView at(const glm::vec3& p, const glm::vec3& forward, float speed) {
    PilotView v;
    v.position = p;
    v.forward = forward;
    v.velocity = forward * speed;
    return v;
}

TEST(DriftPilot, SteersAtTheLineFlicksIntoBendsBacksOutAndCatchesSpins) {
    {
        DriftPilot p;
        p.setLine(DriveLine({{0, 0, 0}, {0, 0, 500}}));
        const PilotCommand onIt = p.drive(at({0, 0, 10}, {0, 0, 1}, 20.0f));
        EXPECT_NEAR(onIt.steer, 0.0f, 0.02f);
        EXPECT_EQ(onIt.throttle, 1.0f);
        EXPECT_GT(p.drive(at({-3, 0, 10}, {0, 0, 1}, 20.0f)).steer, 0.05f) << "left of the line: steer right";
        EXPECT_LT(p.drive(at({3, 0, 10}, {0, 0, 1}, 20.0f)).steer, -0.05f) << "right of the line: steer left";
    }
    {
        // Fast into a 40 m bend: the handbrake goes on with the wheel turned into it.
        DriftPilot p;
        p.setLine(circle(40.0f, 48));
        const PilotCommand in = p.drive(at({-40, 0, 0}, {0, 0, 1}, 18.0f));
        EXPECT_TRUE(in.handbrake);
        EXPECT_GT(in.steer, 0.5f);
    }
    {
        // Between slides in a tight bend the pace of the slide is kept for the next flick; a grip
        // bend taken far too fast is braked for.
        DriftPilot tight;
        tight.setLine(circle(45.0f, 48));
        EXPECT_GE(tight.drive(at({-41.5f, 0, 0}, {0, 0, 1}, 19.0f)).throttle, 0.0f);
        DriftPilot open;
        open.setLine(circle(200.0f, 96));
        EXPECT_EQ(open.drive(at({-196.5f, 0, 0}, {0, 0, 1}, 40.0f)).throttle, -1.0f);
    }
    {
        // Pinned against something: after a while the pilot reverses out with the wheel the other way.
        DriftPilot p;
        p.setLine(DriveLine({{0, 0, 0}, {0, 0, 500}}));
        PilotCommand c;
        for (int i = 0; i < 120; ++i) c = p.drive(at({0, 0, 10}, {0, 0, 1}, 0.0f));
        EXPECT_EQ(c.throttle, -1.0f);
        EXPECT_EQ(p.unstucks(), 1);
    }
    {
        // Sliding 70 degrees: off the power and the wheels turned towards where the car goes.
        DriftPilot p;
        p.setLine(DriveLine({{0, 0, 0}, {0, 0, 500}}));
        PilotView v = at({0, 0, 10}, {std::sin(-1.2f), 0, std::cos(-1.2f)}, 0.0f);
        v.velocity = {0, 0, 15};
        const PilotCommand c = p.drive(v);
        EXPECT_LE(c.throttle, 0.0f);
        EXPECT_GT(c.steer, 0.3f) << "nose left of the path: the wheels go right";
    }
}

TEST(DriftPilot, AFlowingSlideLastsThroughAnSChangingHands) {
    // Lit in the first arc of an S, the slide is slow to swing over: two seconds into the second
    // arc the nose still points the first arc's way. The plain steady slide is given up as the
    // wrong way round; a flowing one is held and steered over.
    const std::vector<glm::vec3> s = sBend(2.0f);
    const size_t mid = s.size() / 2;
    for (const float flow : {0.0f, 1.0f}) {
        DriftPilot p;
        p.tuning.steadyRadiusM = 100.0f;
        p.tuning.steadyFlow = flow;
        p.tuning.fitLine = 1.0f;
        p.setLine(DriveLine(s));
        p.drive(at(s[5], glm::normalize(s[6] - s[5]), 17.0f));
        ASSERT_TRUE(p.drifting()) << "flicked into the first arc";
        for (int frame = 0; frame < 300; ++frame) {
            // Two seconds to the middle of the S, three more to 20 m past it.
            const size_t i = frame < 120 ? 6 + static_cast<size_t>(frame) * (mid - 6) / 120 : mid + static_cast<size_t>(frame - 120) / 18;
            const glm::vec3 path = glm::normalize(s[i + 1] - s[i]);
            // Body 15 degrees right of the path (into the first arc, against the second).
            const float a = 15.0f * kPi / 180.0f;
            PilotView v = at(s[i], {path.x * std::cos(a) + path.z * std::sin(a), 0, path.z * std::cos(a) - path.x * std::sin(a)}, 17.0f);
            v.velocity = path * 17.0f;
            v.sliding = true;
            p.drive(v);
        }
        EXPECT_EQ(p.drifting(), flow > 0.0f) << "flow " << flow;
    }
}

TEST(DriftPilot, DampingMeetsAFastSwingWithCounterSteerAndLessPower) {
    // The same steady slide on a r 45 m circle, its body swinging further in at 0.44 rad/s: with
    // damping the wheel goes further against the swing and the pedal gives less.
    float steer[2] = {0, 0};
    int power[2] = {0, 0};
    for (int damped = 0; damped < 2; ++damped) {
        DriftPilot p;
        p.tuning.steadySlipDamp = damped ? 0.3f : 0.0f;
        p.tuning.steadyDampDuty = damped ? 1.0f : 0.0f;
        p.setLine(circle(45.0f, 96));
        p.drive(at({-45, 0, 0}, {0, 0, 1}, 18.0f));
        ASSERT_TRUE(p.drifting());
        for (int frame = 0; frame < 60; ++frame) {
            // Going clockwise round the circle at 18 m/s, the nose 10 to 35 degrees inside the path.
            const float a = 18.0f * static_cast<float>(frame) / 60.0f / 45.0f, slip = (10.0f + 25.0f * frame / 60.0f) * kPi / 180.0f;
            const glm::vec3 pos{-45.0f * std::cos(a), 0, 45.0f * std::sin(a)}, path{std::sin(a), 0, std::cos(a)};
            PilotView v = at(pos, {path.x * std::cos(slip) + path.z * std::sin(slip), 0, path.z * std::cos(slip) - path.x * std::sin(slip)}, 18.0f);
            v.velocity = path * 18.0f;
            v.sliding = true;
            const PilotCommand c = p.drive(v);
            if (frame >= 30) {
                steer[damped] += c.steer;
                power[damped] += c.throttle > 0.0f;
            }
        }
    }
    EXPECT_LT(steer[1], steer[0] - 1.0f) << "against a swing to the right, the wheel goes left";
    EXPECT_LT(power[1], power[0]);
}

TEST(PadHands, WhatThePadSendsIsWhatTheCarReads) {
    engine::Input in;
    PadHands hands;
    const struct {
        PilotCommand cmd;
        float horizontal, throttle, brake;
        bool handbrake;
    } cases[] = {
        {{0.1f, 1.0f, false}, 0.1f, 1.0f, 0.0f, false},  // small steering survives the dead zone
        {{-0.6f, 0.0f, true}, -0.6f, 0.0f, 0.0f, true},
        {{1.0f, -1.0f, false}, 1.0f, 0.0f, 1.0f, false},
        {{0.0f, 1.0f, false}, 0.0f, 1.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        in.beginFrame();
        hands.feed(in, c.cmd);
        EXPECT_NEAR(in.axis("Horizontal"), c.horizontal, 1e-4f) << c.cmd.steer;
        EXPECT_EQ(in.padAxis(engine::PadAxis::TriggerRight), c.throttle);
        EXPECT_EQ(in.padAxis(engine::PadAxis::TriggerLeft), c.brake);
        EXPECT_EQ(in.padButton(engine::PadButton::A), c.handbrake);
    }
    hands.release(in);
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_FALSE(in.padButton(engine::PadButton::A));
}

}  // namespace
