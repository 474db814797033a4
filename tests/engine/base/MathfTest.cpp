/*
 * Checks the scalar, angle, vector, rotation and curve helpers against values that can be worked
 * out by hand. Simple functions are compared in tables, while the damped ones are stepped in loops
 * that carry their velocity from call to call. Angles are in degrees, and results that may differ
 * by a full turn are compared through deltaAngle.
 */
#include "engine/base/AnimationCurve.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quat.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {

namespace m = engine::mathf;
namespace q = engine::quat;

// One row of the table: got is computed while the table is being built, so a failure is reported
// by name only afterwards, in the loop.
struct Case1 {
    const char* name;
    float got;
    float want;
};

TEST(Mathf, ScalarFunctionsMatchHandWorkedValues) {
    float v = 0.0f;
    // Some of these are easy to get wrong. lerpAngle goes 350 + 20 * 0.5 = 360 and does not wrap
    // the result, while moveTowardsAngle returns the target itself, 10 and not 370, once it is in
    // reach. pingPong has a period of twice its length: 7 in a length of 3 is 1 into the second
    // round. The smoothDamp row sets v to 50 inside the call and passes v itself, so the velocity
    // starts far too high for the 0.01 that is left.
    const Case1 cases[] = {
        {"clamp low", m::clamp(-3.0f, 0.0f, 2.0f), 0.0f},
        {"clamp high", m::clamp(5.0f, 0.0f, 2.0f), 2.0f},
        {"clamp01 in", m::clamp01(0.25f), 0.25f},
        {"lerp clamps t", m::lerp(2.0f, 4.0f, 1.5f), 4.0f},
        {"lerp mid", m::lerp(2.0f, 4.0f, 0.25f), 2.5f},
        {"lerpUnclamped", m::lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f},
        {"inverseLerp", m::inverseLerp(10.0f, 20.0f, 12.5f), 0.25f},
        {"inverseLerp outside", m::inverseLerp(10.0f, 20.0f, 30.0f), 1.0f},
        {"inverseLerp equal ends", m::inverseLerp(3.0f, 3.0f, 3.0f), 0.0f},
        {"deltaAngle wraps", m::deltaAngle(350.0f, 10.0f), 20.0f},
        {"deltaAngle negative", m::deltaAngle(10.0f, 350.0f), -20.0f},
        {"deltaAngle half turn", m::deltaAngle(0.0f, 180.0f), 180.0f},
        {"lerpAngle short way", m::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"moveTowards step", m::moveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"moveTowards lands", m::moveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"moveTowards down", m::moveTowards(5.0f, -5.0f, 2.0f), 3.0f},
        {"moveTowardsAngle wraps", m::moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"moveTowardsAngle lands", m::moveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
        {"repeat", m::repeat(7.5f, 3.0f), 1.5f},
        {"repeat negative", m::repeat(-1.0f, 3.0f), 2.0f},
        {"pingPong up", m::pingPong(2.0f, 3.0f), 2.0f},
        {"pingPong back", m::pingPong(4.0f, 3.0f), 2.0f},
        {"pingPong again", m::pingPong(7.0f, 3.0f), 1.0f},
        {"smoothStep mid", m::smoothStep(0.0f, 10.0f, 0.5f), 5.0f},
        {"smoothStep quarter", m::smoothStep(0.0f, 1.0f, 0.25f), 0.15625f},
        {"sign zero", m::sign(0.0f), 1.0f},
        {"sign negative", m::sign(-0.1f), -1.0f},
        {"smoothDamp never overshoots", m::smoothDamp(9.99f, 10.0f, v = 50.0f, 0.3f, 1.0f), 10.0f},
    };
    for (const Case1& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.name;
}

TEST(Mathf, SmoothDampConvergesWithinAboutItsTimeAndHonoursMaxSpeed) {
    float x = 0.0f, vel = 0.0f;
    // With smoothTime 0.5 omega is 4, so after 1 s the formula below gives 10 * (1 - 5 * e^-4),
    // about 9.08.
    for (int i = 0; i < 50; ++i) x = m::smoothDamp(x, 10.0f, vel, 0.5f, 1000.0f, 0.02f);  // 1 s
    // A critically damped spring with omega = 2 / smoothTime: x(t) = 10 (1 - (1 + 4t) e^(-4t)).
    EXPECT_NEAR(x, 10.0f * (1.0f - 5.0f * std::exp(-4.0f)), 0.05f);
    x = 0.0f;
    // The velocity is state kept by the caller, so a new run has to clear it along with the
    // position.
    vel = 0.0f;
    float prev = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        x = m::smoothDamp(x, 100.0f, vel, 0.5f, 5.0f, 0.02f);
        // Speed is measured from how far the value moved in a step, not read from vel, so it
        // checks the motion itself.
        fastest = std::max(fastest, (x - prev) / 0.02f);
        prev = x;
    }
    EXPECT_LE(fastest, 5.0f * 1.05f) << "max speed 5 units/s";
    float a = 350.0f, av = 0.0f;
    for (int i = 0; i < 200; ++i) a = m::smoothDampAngle(a, 10.0f, av, 0.2f, 1e6f, 0.02f);
    EXPECT_NEAR(m::deltaAngle(a, 10.0f), 0.0f, 0.01f) << "the short way round";
    // The result runs on past 360 instead of wrapping: from 350 the short way to 10 ends at 370.
    EXPECT_NEAR(a, 370.0f, 0.01f);
}

TEST(Mathf, VectorHelpers) {
    EXPECT_NEAR(m::angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    // A zero vector has no direction, and the angle is then 0 instead of NaN.
    EXPECT_NEAR(m::angle({0, 0, 0}, {0, 0, 1}), 0.0f, 1e-6f);
    EXPECT_NEAR(m::signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f) << "turning right is positive";
    EXPECT_NEAR(m::signedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90.0f, 1e-4f);
    // The target is 5 away, so a step of 2.5 stops halfway.
    glm::vec3 p = m::moveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 2.5f);
    EXPECT_NEAR(glm::length(p), 2.5f, 1e-5f);
    EXPECT_EQ(m::projectOnPlane({1, 2, 3}, {0, 1, 0}), glm::vec3(1, 0, 3));
    EXPECT_NEAR(glm::length(m::clampMagnitude({30, 40, 0}, 5)), 5.0f, 1e-5f);
}

TEST(Quat, EulerOrderIsZThenXThenYInALeftHandedFrame) {
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; };
    // Yaw 90: forward (+z) turns to +x. Pitch 90: forward tilts down to -y. Roll 90: +x goes to +y.
    EXPECT_TRUE(near(q::euler(0, 90, 0) * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(near(q::euler(90, 0, 0) * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(near(q::euler(0, 0, 90) * glm::vec3(1, 0, 0), {0, 1, 0}));
    // Roll is applied first, yaw last: roll 90 then yaw 90 takes +x to +y (yaw leaves y alone).
    EXPECT_TRUE(near(q::euler(0, 90, 90) * glm::vec3(1, 0, 0), {0, 1, 0}));
    // Round trips, including the [0, 360) wrapping.
    struct Case {
        glm::vec3 in, out;
    };
    // The second case shows that toEuler reports angles in [0, 360): -10 comes back as 350.
    for (const Case& c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                          Case{{0, 370, 0}, {0, 10, 0}}, Case{{45, 135, 60}, {45, 135, 60}}}) {
        glm::vec3 e = q::toEuler(q::euler(c.in));
        EXPECT_TRUE(near(e, c.out)) << c.in.x << "," << c.in.y << "," << c.in.z << " -> " << e.x << "," << e.y << ","
                                    << e.z;
    }
    // With pitch at 90, yaw and roll turn about the same axis and cannot be told apart. The whole
    // turn is expected back as yaw.
    glm::vec3 pole = q::toEuler(q::euler(90, 30, 0));
    EXPECT_NEAR(pole.x, 90.0f, 1e-2f);
    EXPECT_NEAR(pole.y, 30.0f, 1e-2f);
}

TEST(Quat, LookRotationSlerpAngleAxisAndAngle) {
    q::Quat r = q::lookRotation({1, 0, 0});
    EXPECT_NEAR(q::toEuler(r).y, 90.0f, 1e-3f);
    // Forward is parallel to the usual up direction here, so a sideways axis cannot come from
    // their cross product.
    EXPECT_NEAR(glm::length(q::lookRotation({0, 1, 0}) * glm::vec3(0, 0, 1) - glm::vec3(0, 1, 0)), 0.0f, 1e-4f)
        << "looking straight up still works";
    // A zero direction gives the identity rotation, not NaN.
    EXPECT_EQ(q::lookRotation({0, 0, 0}), q::identity());
    q::Quat half = q::slerp(q::identity(), q::euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(q::toEuler(half).y, 45.0f, 1e-3f);
    // Halfway from 350 to 10 is 0, which may be reported as just under 360. deltaAngle accepts
    // both, and going the long way would give 180.
    EXPECT_NEAR(m::deltaAngle(q::toEuler(q::slerp(q::euler(0, 350, 0), q::euler(0, 10, 0), 0.5f)).y, 0.0f), 0.0f, 1e-2f);
    EXPECT_NEAR(q::angle(q::identity(), q::angleAxis(30, {0, 1, 0})), 30.0f, 1e-2f);
    EXPECT_NEAR(q::angle(q::identity(), q::rotateTowards(q::identity(), q::euler(0, 90, 0), 10.0f)), 10.0f, 1e-2f);
    // Opposite vectors leave the turning axis open, so only the z that the result must have is
    // checked.
    glm::vec3 turned = q::fromToRotation({0, 0, 1}, {0, 0, -1}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(turned.z, -1.0f, 1e-4f);
}

TEST(AnimationCurve, HermiteBetweenKeysAndHoldsOutside) {
    engine::AnimationCurve line = engine::AnimationCurve::linear(0.0f, 0.0f, 2.0f, 10.0f);
    // The line rises 10 over 2 units of time, so 0.5 gives 2.5. Outside the keys the end values
    // are held, not extended.
    EXPECT_NEAR(line.evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_NEAR(line.evaluate(-1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(line.evaluate(5.0f), 10.0f, 1e-6f);
    // Flat tangents: an ease-in-out, 0.5 at the middle, 0.15625 at a quarter (3t^2 - 2t^3).
    engine::AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);
    // A curve without keys evaluates to 0.
    EXPECT_EQ(engine::AnimationCurve().evaluate(3.0f), 0.0f);
    engine::AnimationCurve c;
    // The later key is added first on purpose, so that addKey() has to put the second one in front
    // of it.
    c.addKey({2, 20, 0, 0});
    c.addKey({0, 0, 0, 0});
    EXPECT_EQ(c.keys().front().time, 0.0f) << "keys stay sorted";
}

}  // namespace
