// Can the city's police car hold one drift for most of a lap? A driver who knows the car's state
// exactly (slip, speed, where the arc is) steers the slide and taps the throttle on and off, as a
// person can on a key, round a tight circle and through an S of two arcs. If this fails, no player
// (and no autopilot) can link a course's bends into one long drift: the handling is at fault.
#include "content/cars/PoliceCars.h"
#include "game/car/CarPhysics.h"
#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

float signedAngle(const glm::vec2& a, const glm::vec2& b) { return std::atan2(a.y * b.x - a.x * b.y, glm::dot(a, b)); }

// The drive's arcs, ground plane (x, z). A circle is one arc forever; the S runs a lap of the
// first arc to settle the slide, then alternates left and right half-circles along +x, each tangent
// to the next.
struct Course {
    float radius;
    bool snake;
    bool onS = false;
    // Centre and hand (+1 right) of the arc the car is on.
    void arcAt(const glm::vec2& p, float time, glm::vec2& centre, float& hand) {
        if (snake && !onS && time > 14.0f && p.x > radius * 0.9f && p.y < 0.0f) onS = true;
        if (!onS) {
            centre = {0.0f, 0.0f};
            hand = 1.0f;
            return;
        }
        const int k = static_cast<int>(std::floor((p.x + radius) / (2.0f * radius)));
        centre = {2.0f * radius * static_cast<float>(k), 0.0f};
        hand = (k % 2 == 0) ? 1.0f : -1.0f;
    }
};

struct HoldTune {
    float slipDeg = 30.0f;   // body angle held
    float slipGain = 2.0f;   // wheel rad (off the velocity) per rad of slip error
    float wideGain = 0.04f;  // wheel rad per metre wide of the arc
    float headGain = 1.0f;   // wheel rad per rad of the path pointing out of the arc
    float base = 0.05f;      // wheel rad into the arc, relative to the path
    float duty0 = 0.6f;      // throttle share at the slip wanted
    float dutySlip = 3.0f;   // share per rad of slip short of the one wanted
    float dutySpeed = 0.1f;  // share per m/s under the speed wanted
    float latAcc = 8.0f;     // m/s^2 sideways the slide is driven at
    float swingRad = 0.3f;   // largest slip error steered at once
};

struct HoldResult {
    float flagShare = 0.0f;    // share of the steps with the drift flag up
    float longestGapS = 0.0f;  // longest run without it
    float maxSlipDeg = 0.0f;
    float maxWideM = 0.0f;  // farthest off the arc after the first lap's settling
    int banks = 0;          // drifts the game banked or failed
    float points = 0.0f;
    float speedMean = 0.0f;
};

HoldResult holdDrift(Course course, const HoldTune& t, float seconds) {
    Config = ConfigState{};
    Config.MODE_DRIFT = true;
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    const float r = course.radius;
    eng.scenes().add("Flat", [r](engine::Scene& s) {
        engine::Object& ground = s.createObject("Ground");
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({3000.0f, 2.0f, 3000.0f}));
        content::buildPoliceCar(s, 1, {-r, 0.1f, 0.0f}, 0.0f);
    });
    eng.scenes().load("Flat");
    eng.frame(1.0 / 60.0);
    auto* v = eng.scene()->findObjectOfType<engine::vehicle::WheeledVehicle>();
    auto* car = eng.scene()->findObjectOfType<CarPhysics>();
    auto* body = eng.scene()->findObjectOfType<engine::physics::RigidBody>();
    HoldResult res;
    if (!v || !car || !body) return res;
    car->InputBreak(0.0f);

    const float dt = 1.0f / 60.0f;
    float acc = 0.0f, gap = 0.0f, quiet = 0.0f, tap = 0.0f, flick = 0.0f;
    bool sliding = false;
    int flagSteps = 0, steps = 0, lastTotal = 0;
    bool wasDrifting = false;
    float speedSum = 0.0f;
    const float vWant = std::sqrt(t.latAcc * r);
    for (float time = 0.0f; time < seconds; time += dt) {
        const glm::vec3 p3 = v->transform().position(), f3 = v->transform().forward(), v3 = body->velocity();
        const glm::vec2 p{p3.x, p3.z}, fwd = glm::normalize(glm::vec2{f3.x, f3.z});
        const glm::vec2 vel{v3.x, v3.z};
        const float speed = glm::length(vel);
        const glm::vec2 vdir = speed > 2.0f ? vel / speed : fwd;
        glm::vec2 centre;
        float d;
        course.arcAt(p, time, centre, d);
        const glm::vec2 u = glm::normalize(p - centre);
        const glm::vec2 tangent = d > 0.0f ? glm::vec2{u.y, -u.x} : glm::vec2{-u.y, u.x};
        const float wide = glm::length(p - centre) - r;
        const float outward = -signedAngle(tangent, vdir) * d;  // path pointing out of the arc
        const float slip = signedAngle(vdir, fwd);              // body right of the path
        const float into = slip * d;

        float steer, throttle, hand = 0.0f;
        // Run up on the arc in grip until fast enough, then a handbrake flick lights the slide;
        // a slide that died slow starts over.
        if (!sliding && speed > vWant * 0.85f) {
            sliding = true;
            flick = 0.4f;
        }
        if (sliding && speed < vWant * 0.5f && std::fabs(slip) < 8.0f * kDeg) sliding = false;
        flick = std::max(0.0f, flick - dt);
        if (!sliding || flick > 0.0f) {
            const float phi = std::atan(2.6f / r) + t.wideGain * wide + t.headGain * outward + (flick > 0.0f ? 0.2f : 0.0f);
            steer = d * phi / (34.0f * kDeg);
            throttle = 1.0f;
            if (flick > 0.0f) hand = 1.0f;
        } else {
            // The slide swings over through an S at a pace the tyres can follow, not in one throw.
            const float slipErr = std::clamp(t.slipDeg * kDeg - into, -t.swingRad, t.swingRad);
            const float phi = t.base + t.slipGain * slipErr + t.wideGain * wide + t.headGain * outward;
            // Wheel off the body = wheel off the path less the slip; the car adds half the slip back.
            const float lock = 34.0f + (9.0f - 34.0f) * std::clamp(speed * 3.6f / 140.0f, 0.0f, 1.0f);
            steer = (d * phi - 0.5f * slip) / (lock * kDeg);
            const float duty = std::clamp(t.duty0 + t.dutySlip * slipErr + t.dutySpeed * (vWant - speed), 0.0f, 1.0f);
            acc += duty;
            throttle = acc >= 1.0f ? 1.0f : 0.0f;
            if (acc >= 1.0f) acc -= 1.0f;
            quiet = v->driftStatus() ? 0.0f : quiet + dt;
            tap = std::max(0.0f, tap - dt);
            if (quiet > 0.2f && tap <= 0.0f && speed > 8.0f) tap = 0.15f;
            if (tap > 0.05f) hand = 1.0f;
        }
        car->InputSteer(std::clamp(steer, -1.0f, 1.0f));
        car->InputMotor(throttle);
        car->InputBreak(hand);
        eng.frame(dt);

        if (time > 6.0f && (!course.snake || course.onS)) {
            ++steps;
            speedSum += speed;
            if (v->driftStatus()) {
                ++flagSteps;
                gap = 0.0f;
            } else {
                gap += dt;
            }
            res.longestGapS = std::max(res.longestGapS, gap);
            res.maxSlipDeg = std::max(res.maxSlipDeg, std::fabs(slip) / kDeg);
            res.maxWideM = std::max(res.maxWideM, std::fabs(wide));
        }
        if (wasDrifting && !car->isDrifting) ++res.banks;
        wasDrifting = car->isDrifting;
        res.points = std::max(res.points, static_cast<float>(car->driftPointTotal - lastTotal) + car->driftPoint);
    }
    res.flagShare = steps ? static_cast<float>(flagSteps) / static_cast<float>(steps) : 0.0f;
    res.speedMean = steps ? speedSum / static_cast<float>(steps) : 0.0f;
    Config = ConfigState{};
    return res;
}

TEST(DriftHold, CarHoldsOneSlideRoundCircleAndThroughS) {
    struct Case {
        const char* name;
        Course course;
    };
    for (const Case& c : {Case{"circle r34", {34.0f, false}}, Case{"S of r45 arcs", {45.0f, true}}}) {
        const HoldResult r = holdDrift(c.course, HoldTune{}, c.course.snake ? 60.0f : 46.0f);
        std::fprintf(stderr, "%s: flag %.0f %%, longest gap %.2f s, max slip %.0f deg, max wide %.1f m, banks %d, points %.0f, speed %.1f\n",
                     c.name, r.flagShare * 100.0f, r.longestGapS, r.maxSlipDeg, r.maxWideM, r.banks, r.points, r.speedMean);
        // One drift from the first slide to the end: the flag barely drops, the game never banks it.
        EXPECT_GT(r.flagShare, 0.95f) << c.name;
        EXPECT_LT(r.longestGapS, 1.0f) << c.name;
        EXPECT_EQ(r.banks, 0) << c.name;
        EXPECT_LT(r.maxSlipDeg, 50.0f) << c.name;
        EXPECT_LT(r.maxWideM, 8.0f) << c.name;
    }
}

}  // namespace
