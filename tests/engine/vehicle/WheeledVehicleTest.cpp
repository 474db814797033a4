/*
 * Drives the complete car through the physics step and holds its speed, gearbox, slides, crashes,
 * smoke and wheel models to set bounds. Each test builds fresh rigs, so no state passes from one
 * to the next. Inputs go in through drive(), whose callback runs before the step and therefore
 * reads the result of the step before. One step is 0.02 s, so 50 callbacks make a second. Where a
 * test needs a slide or a certain contact without driving up to it, it sets the body's velocity
 * directly and steps once.
 */
#include "VehicleRig.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/vehicle/VehicleListener.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testveh;
using engine::physics::ColliderDef;
using engine::vehicle::VehiclePreset;

namespace {

// Stands in for the game's car layer: counts what the controller reports.
class ReportCounter : public engine::Component, public engine::vehicle::VehicleListener {
public:
    // Calls and slides are counted apart, so a test can tell a controller that reports no drift
    // from one that does not report at all.
    int driftReports = 0, driftTrue = 0, crashes = 0;
    void onDriftStatus(bool sliding) override {
        ++driftReports;
        driftTrue += sliding ? 1 : 0;
    }
    void onCrash(float) override { ++crashes; }
};

}  // namespace

TEST(WheeledVehicle, FullThrottleReachesHundredInTimeAndTheCapHoldsExactly) {
    {
        VehicleRig r;
        EXPECT_FLOAT_EQ(r.vehicle->maxSpeedKmh(), r.vehicle->topSpeedKmh()) << "the cap starts at the top speed";
        // Stays at -1 until the car reads 100 km/h, which also ends the drive. A car that never
        // gets there fails the lower bound below.
        float t100 = -1.0f;
        r.drive(12.0f, [&](WheeledVehicle& v, float t) {
            v.setThrottle(1.0f);
            if (v.speedKmh() >= 100.0f) t100 = t;
            return t100 < 0.0f;
        });
        EXPECT_GE(t100, 4.0f);
        EXPECT_LE(t100, 9.0f);
        // The car starts at x = 0 with heading 0, so these absolute values are the deviation from
        // a straight line.
        EXPECT_LT(std::abs(r.position().x), 1.5f) << "full throttle goes straight";
        EXPECT_LT(std::abs(r.headingDeg()), 3.0f);
    }
    for (float cap : {60.0f, 30.0f}) {
        VehicleRig r;
        r.vehicle->setMaxSpeedKmh(cap);
        float highest = 0.0f;
        std::vector<float> pitchAtCap;
        r.drive(12.0f, [&](WheeledVehicle& v, float t) {
            v.setThrottle(1.0f);
            highest = std::max(highest, v.speedKmh());
            if (t > 8.0f) pitchAtCap.push_back(v.enginePitch());
            return true;
        });
        EXPECT_LE(highest, cap) << cap;
        EXPECT_NEAR(r.vehicle->speedKmh(), cap, 1e-3f) << cap;
        // The reported speed must sit on the cap almost exactly. The body's own velocity, turned
        // from m/s into km/h by 3.6, gets a looser bound and shows that the car itself is held,
        // not just the reading.
        float body = glm::length(r.car->getComponent<engine::physics::RigidBody>()->velocity()) * 3.6f;
        EXPECT_NEAR(body, cap, 1.0f) << cap;
        // At the cap the engine note wavers within 0.07 of a held pitch.
        auto [lo, hi] = std::minmax_element(pitchAtCap.begin(), pitchAtCap.end());
        // The lower bound proves that the note does move. The upper one is the full swing from
        // 0.07 below to 0.07 above the held pitch, plus a little for rounding.
        EXPECT_GT(*hi - *lo, 0.01f) << cap;
        EXPECT_LE(*hi - *lo, 0.14f + 1e-4f) << cap;
    }
    VehicleRig r;
    r.vehicle->setTopSpeedKmh(150.0f);
    EXPECT_NEAR(r.vehicle->topSpeedKmh(), 150.0f, 0.01f);
    // The exhaust flame pops on hard upshifts, and never once switched off.
    for (bool flame : {true, false}) {
        VehicleRig f;
        f.vehicle->setExhaustFlame(flame);
        bool seen = false;
        f.drive(8.0f, [&](WheeledVehicle& v, float) {
            v.setThrottle(1.0f);
            // A flame in a single frame is enough, so the result is latched.
            seen |= v.exhaustFlameActive();
            return true;
        });
        EXPECT_EQ(seen, flame);
        // Third gear means that upshifts did happen, so the run with the flame switched off had
        // its chances to show one.
        EXPECT_GE(f.vehicle->gear(), 3);
    }
}

// Wheelspin in first reads as revs; the box must not shift up into a gear the road speed pulls
// straight back out of (it hunted 1-2-1 at ~33 km/h with a little body drag).
TEST(WheeledVehicle, WheelspinInFirstDoesNotHuntTheGearbox) {
    for (float drag : {0.0f, 0.05f, 0.1f}) {
        VehicleRig r(engine::vehicle::VehiclePreset::Drift, {0.0f, 0.05f, 0.0f}, true,
                     [drag](engine::Object& car) { car.getComponent<engine::physics::RigidBody>()->drag = drag; });
        int downshifts = 0, lastGear = 1;
        float t100 = -1.0f;
        r.drive(15.0f, [&](WheeledVehicle& v, float t) {
            v.setThrottle(1.0f);
            // Adds one for each frame whose gear is below that of the frame before, so a 1-2-1
            // hunt counts once per fall back.
            downshifts += v.gear() < lastGear;
            lastGear = v.gear();
            if (v.speedKmh() >= 100.0f) t100 = t;
            return t100 < 0.0f;
        });
        EXPECT_GT(t100, 0.0f) << "drag " << drag << ": stuck at " << r.vehicle->speedKmh() << " km/h";
        EXPECT_EQ(downshifts, 0) << "drag " << drag;
    }
}

TEST(WheeledVehicle, BrakingFromHundredStopsWithinSixtyMetresAndStraight) {
    VehicleRig r;
    r.drive(15.0f, [](WheeledVehicle& v, float) {
        v.setThrottle(1.0f);
        return v.speedKmh() < 100.0f;
    });
    // The drive also ends when its time is up, so this guard keeps the braking distance from being
    // measured on a car that never reached speed.
    ASSERT_GE(r.vehicle->speedKmh(), 99.0f);
    glm::vec3 start = r.position();
    float heading = r.headingDeg();
    bool stopped = false;
    r.drive(8.0f, [&](WheeledVehicle& v, float) {
        v.setThrottle(0.0f);
        v.setBrake(1.0f);
        stopped = v.speedKmh() < 0.5f;
        return !stopped;
    });
    ASSERT_TRUE(stopped);
    glm::vec3 d = r.position() - start;
    // From 100 km/h, which is 27.8 m/s, stopping in 60 m takes a mean deceleration of 6.4 m/s² and
    // stopping in 25 m takes 15.4 m/s², by v² / (2d). The result has to lie between the two.
    EXPECT_LT(d.z, 60.0f);
    EXPECT_GT(d.z, 25.0f) << "a stop shorter than the tyres allow means the brakes cheat";
    EXPECT_LT(std::abs(d.x), 0.5f);
    EXPECT_LT(std::abs(r.headingDeg() - heading), 2.0f);
    // The game's one motor input: held negative at a stop it reverses, positive drives on again.
    r.drive(3.0f, [](WheeledVehicle& v, float) {
        // The stop above left the brake at full, so the reverse checks pass only if this input
        // takes over from it.
        v.setMotorInput(-1.0f);
        return true;
    });
    EXPECT_EQ(r.vehicle->gear(), -1);
    EXPECT_LT(r.vehicle->forwardSpeed(), -2.0f);
    r.drive(4.0f, [](WheeledVehicle& v, float) {
        // The car is still rolling backwards here, so the positive input has to stop it first and
        // then pull away, all within four seconds.
        v.setMotorInput(1.0f);
        return true;
    });
    EXPECT_GE(r.vehicle->gear(), 1);
    EXPECT_GT(r.vehicle->forwardSpeed(), 2.0f);
}

TEST(WheeledVehicle, NormalCornerReportsNoDriftButAHandbrakeFlickIsHeldThenRecovers) {
    {
        // The callback runs inside the rig's constructor and hands out the address of the new
        // component, so the pointer may be used only after r is built. The car owns the component.
        ReportCounter* counter = nullptr;
        VehicleRig r(VehiclePreset::Drift, {0.0f, 0.05f, 0.0f}, true,
                     [&](engine::Object& car) { counter = &car.addComponent<ReportCounter>(); });
        ReportCounter& reports = *counter;
        float turned = 0.0f, last = r.headingDeg();
        int drifting = 0;
        r.drive(12.0f, [&](WheeledVehicle& v, float t) {
            holdSpeed(v, 40.0f);
            v.setSteer(t > 3.0f ? 0.35f : 0.0f);
            float h = r.headingDeg();
            // The heading jumps from 180 to -180 degrees, so the wrapped difference is summed:
            // going from 179 to -179 adds 2, not 358.
            turned += std::abs(engine::mathf::deltaAngle(last, h));
            last = h;
            if (t > 3.0f) drifting += v.driftStatus() ? 1 : 0;
            return true;
        });
        EXPECT_EQ(drifting, 0);
        EXPECT_EQ(reports.driftTrue, 0);
        // Twelve seconds are 600 steps; the bound leaves ten of them for the start.
        EXPECT_GE(reports.driftReports, 590) << "one report per physics step";
        EXPECT_GT(turned, 180.0f) << "the car really went round the corner";
        // The wheel models show it: the front ones steer by the wheel angle, all of them roll.
        const auto& fl = r.vehicle->wheels()[0];
        EXPECT_GT(fl.steerDeg, 1.0f);
        engine::Object* model = fl.model.get();
        ASSERT_NE(model, nullptr);
        // Compared as a wrapped angle, because the same yaw can read as 359 or as -1 degrees.
        EXPECT_NEAR(engine::mathf::deltaAngle(model->transform().localEulerAngles().y, fl.steerDeg), 0.0f, 0.5f);
        float spin = r.vehicle->wheels()[3].spinDeg;
        r.step();
        // At 40 km/h the car covers about 0.22 m in one step, which turns a wheel by more than
        // five degrees unless its radius is above 2.5 m.
        EXPECT_GT(std::abs(engine::mathf::deltaAngle(spin, r.vehicle->wheels()[3].spinDeg)), 5.0f);
        EXPECT_NEAR(r.vehicle->speedKmh(), 40.0f, 3.0f);
    }
    VehicleRig r;
    DriftPilot pilot;
    float run = 0.0f, longest = 0.0f, minUp = 1.0f, maxSlip = 0.0f;
    bool rearSmoked = false;
    // The nine seconds beyond the hold are room for the run-up, the 0.4 s flick and the three
    // seconds after letting go.
    r.drive(pilot.holdSeconds + 9.0f, [&](WheeledVehicle& v, float) {
        pilot(v, 0.02f);
        // One frame without drift sets the run back to zero, so longest measures a single unbroken
        // slide.
        run = v.driftStatus() ? run + 0.02f : 0.0f;
        longest = std::max(longest, run);
        // The height of the up vector is the cosine of the tilt: 1 is upright and the 0.85 asked
        // for below is about 32 degrees.
        minUp = std::min(minUp, r.car->transform().up().y);
        if (pilot.phase == DriftPilot::Hold) {
            maxSlip = std::max(maxSlip, std::abs(v.bodySlipRad()));
            // Both rear wheels have to smoke in the same frame; one after the other does not
            // count.
            rearSmoked |= v.wheels()[3].smoke[0].emitting && v.wheels()[2].smoke[0].emitting;
            EXPECT_GT(v.forwardSpeed(), 3.0f) << "spun out while holding the drift";
        }
        // The pilot's timer restarts when it changes phase, so this allows three seconds of
        // recovery counted from the release.
        return pilot.phase != DriftPilot::LetGo || pilot.timer < 3.0f;
    });
    // The recovery checks below mean nothing unless the pilot got as far as letting go.
    ASSERT_EQ(pilot.phase, DriftPilot::LetGo);
    EXPECT_GE(longest, 3.0f);
    EXPECT_LT(maxSlip, 1.3f);
    EXPECT_TRUE(rearSmoked);
    EXPECT_GT(minUp, 0.85f) << "rolled over";
    // Let go: straight again, rolling on.
    EXPECT_LT(std::abs(r.vehicle->bodySlipRad()), 0.08f);
    EXPECT_FALSE(r.vehicle->driftStatus());
    // Slip can pass through zero while the car is still swinging round, so the yaw rate must have
    // died down as well.
    EXPECT_LT(std::abs(r.car->getComponent<engine::physics::RigidBody>()->angularVelocity().y), 0.1f);
    EXPECT_GT(r.vehicle->speedKmh(), 10.0f);
}

TEST(WheeledVehicle, PowerOverStartsASlideAndFullLockSlalomsNeitherSpinNorRoll) {
    // Full throttle and full lock at 50-90 km/h: the rear lets go without the handbrake.
    for (float kmh : {50.0f, 70.0f, 90.0f}) {
        VehicleRig r;
        bool atSpeed = false;
        float run = 0.0f, longest = 0.0f, sinceAtSpeed = 0.0f;
        r.drive(25.0f, [&](WheeledVehicle& v, float) {
            if (!atSpeed) {
                // holdSpeed eases the throttle off as it nears its target. Aiming 2 km/h higher
                // leaves 0.3 throttle at the wanted speed, so the car does get there.
                holdSpeed(v, kmh + 2.0f);
                atSpeed = v.speedKmh() >= kmh;
                return true;
            }
            sinceAtSpeed += 0.02f;
            v.setThrottle(1.0f);
            // Two seconds of full lock start the slide, then the steering follows the slip to
            // catch it: a slip of 0.5 rad gives +0.4, against the -1 that began it.
            v.setSteer(sinceAtSpeed < 2.0f ? -1.0f : std::clamp(0.8f * v.bodySlipRad(), -1.0f, 1.0f));
            run = v.driftStatus() ? run + 0.02f : 0.0f;
            longest = std::max(longest, run);
            return sinceAtSpeed < 5.0f;
        });
        EXPECT_TRUE(atSpeed) << kmh;
        EXPECT_GE(longest, 1.5f) << kmh << " km/h power-over";
    }
    // Lock to lock every second at 60 and 100 km/h: slides are fine, a spin or a roll is not.
    for (float kmh : {60.0f, 100.0f}) {
        VehicleRig r;
        bool atSpeed = false;
        float t0 = 0.0f, minUp = 1.0f, minForward = 1e9f;
        r.drive(30.0f, [&](WheeledVehicle& v, float t) {
            if (!atSpeed) {
                v.setThrottle(1.0f);
                atSpeed = v.speedKmh() >= kmh;
                // Overwritten until the speed is reached, so it ends up as the time from which the
                // slalom is counted.
                t0 = t;
                return true;
            }
            holdSpeed(v, kmh);
            // The remainder runs from 0 to 2 s: the first second holds full lock one way, the next
            // the other. Six seconds make three such pairs.
            v.setSteer(std::fmod(t - t0, 2.0f) < 1.0f ? 1.0f : -1.0f);
            minUp = std::min(minUp, r.car->transform().up().y);
            minForward = std::min(minForward, v.forwardSpeed());
            return t - t0 < 6.0f;
        });
        EXPECT_GT(minUp, 0.9f) << kmh;
        // A spin turns the car's nose away from its travel and takes the forward speed to zero or
        // below, so the lowest value seen is enough to catch one.
        EXPECT_GT(minForward, 5.0f) << kmh << " km/h: spun out";
    }
}

TEST(WheeledVehicle, TheGlobalPresetShapesTheCarsMadeAfterIt) {
    // A hard corner under power at 80 km/h: the drift car hangs its tail out, the road car grips.
    struct Case {
        VehiclePreset preset;
        bool drifts;
    };
    for (Case c : {Case{VehiclePreset::Drift, true}, Case{VehiclePreset::Custom, false}}) {
        VehicleRig r(c.preset);
        EXPECT_EQ(r.vehicle->def.counterSteer, c.preset == VehiclePreset::Drift);
        bool atSpeed = false;
        float t0 = 0.0f, drifting = 0.0f, maxSlip = 0.0f;
        r.drive(25.0f, [&](WheeledVehicle& v, float t) {
            holdSpeed(v, 80.0f);
            if (!atSpeed) {
                // The speed creeps up on the target as the throttle fades, so 1 km/h short counts
                // as there.
                atSpeed = v.speedKmh() >= 79.0f;
                t0 = t;
                return true;
            }
            v.setSteer(0.3f);
            // This is the total time spent drifting, gaps included, and not the longest unbroken
            // run.
            drifting += v.driftStatus() ? 0.02f : 0.0f;
            maxSlip = std::max(maxSlip, std::abs(v.bodySlipRad()));
            return t - t0 < 6.0f;
        });
        const char* name = c.preset == VehiclePreset::Drift ? "drift" : "custom";
        if (c.drifts) {
            EXPECT_GT(drifting, 3.0f) << name;
        } else {
            // The sum grows only by whole steps of 0.02, so exactly zero means that not one frame
            // reported a drift.
            EXPECT_EQ(drifting, 0.0f) << name;
            EXPECT_LT(maxSlip, 0.15f) << name;
        }
    }
}

TEST(WheeledVehicle, DroppedCarSettlesAndTheHandbrakeHoldsOnATenPercentSlope) {
    {
        // Starts one metre above the usual start height.
        VehicleRig r(VehiclePreset::Drift, {0.0f, 1.05f, 0.0f});
        r.drive(2.0f, [](WheeledVehicle&, float) { return true; });
        auto* rb = r.car->getComponent<engine::physics::RigidBody>();
        EXPECT_LT(glm::length(rb->velocity()), 0.05f);
        EXPECT_LT(glm::length(rb->angularVelocity()), 0.05f);
        // The car rests at about 0.042, so rigs that start at 0.05 sink roughly 8 mm before they
        // stand still.
        EXPECT_NEAR(r.position().y, 0.042f, 0.01f);
        EXPECT_EQ(r.vehicle->crashCount(), 0) << "the springs take a 1 m drop, not the body";
    }
    // A ten percent slope rises 1 m in 10 m, about 5.7 degrees.
    const float pitchDeg = std::atan(0.1f) * engine::mathf::kRad2Deg;
    for (bool handbrake : {true, false}) {
        VehicleRig r(VehiclePreset::Drift, {0.0f, 0.4f, 0.0f}, false);
        engine::Object& slope = r.addStatic("Slope", ColliderDef::box({200, 2, 400}), {0, -1, 0});
        slope.transform().setEulerAngles({pitchDeg, 0, 0});
        // The car gets the same pitch as the slope, so its wheels come down on it together and not
        // one axle first.
        r.car->transform().setEulerAngles({pitchDeg, 0, 0});
        auto hold = [&](WheeledVehicle& v, float) {
            v.setHandbrake(handbrake ? 1.0f : 0.0f);
            return true;
        };
        r.drive(1.5f, hold);
        // Taken after 1.5 s, so the drop onto the slope and the settling of the springs do not
        // count as creep.
        glm::vec3 settled = r.position();
        r.drive(5.0f, hold);
        float moved = glm::length(r.position() - settled);
        if (handbrake) {
            EXPECT_LT(moved, 0.01f) << "parked car creeps";
        } else {
            EXPECT_GT(moved, 0.5f) << "without the handbrake the car rolls down";
        }
    }
}

TEST(WheeledVehicle, AWallHitAtFiftyIsOneCrashAndATouchAtFiveIsNone) {
    struct Case {
        float kmh;
        int crashes;
    };
    for (Case c : {Case{50.0f, 1}, Case{5.0f, 0}}) {
        ReportCounter* counter = nullptr;
        VehicleRig r(VehiclePreset::Drift, {0.0f, 0.05f, 0.0f}, true,
                     [&](engine::Object& car) { counter = &car.addComponent<ReportCounter>(); });
        ReportCounter& reports = *counter;
        r.addStatic("Wall", ColliderDef::box({20, 3, 1}), {0, 1.5f, 60});
        int sounds = 0;
        float soundSpeed = 0.0f;
        r.vehicle->onCrashSound = [&](float s) {
            ++sounds;
            soundSpeed = s;
        };
        float hitSpeed = 0.0f;
        r.drive(40.0f, [&](WheeledVehicle& v, float) {
            holdSpeed(v, c.kmh);
            // Sampled only short of z = 50, well before the wall's near face at 59.5, so it keeps
            // the last approach speed and not one already cut by the impact.
            if (r.position().z < 50.0f) hitSpeed = v.speedKmh();
            return r.time < 3.0f || v.speedKmh() > 0.5f || r.position().z < 50.0f;
        });
        // Three seconds off the throttle let a late second report show up in the counts.
        r.drive(3.0f, [](WheeledVehicle& v, float) {
            v.setThrottle(0.0f);
            return true;
        });
        EXPECT_NEAR(hitSpeed, c.kmh, 2.0f);
        EXPECT_GT(r.position().z, 55.0f) << c.kmh << " km/h: never reached the wall";
        EXPECT_EQ(reports.crashes, c.crashes) << c.kmh << " km/h";
        EXPECT_EQ(sounds, c.crashes) << c.kmh << " km/h";
        if (c.crashes) {
            // The callback delivers m/s, so 50 km/h is expected as about 13.9.
            EXPECT_NEAR(soundSpeed, c.kmh / 3.6f, 2.0f);
        }
    }
}

TEST(WheeledVehicle, SameInputsGiveABitIdenticalTrajectoryOverSixtySeconds) {
    // Builds its own rig and pilot, so two calls share nothing but the code they run. The inputs
    // depend on the step time and on the car's own state alone.
    auto run = [](std::vector<std::uint32_t>& trace) {
        VehicleRig r;
        DriftPilot pilot;
        r.drive(60.0f, [&](WheeledVehicle& v, float t) {
            if (t < 15.0f) {
                pilot(v, 0.02f);
            } else {
                holdSpeed(v, 60.0f + 30.0f * std::sin(t * 0.3f));
                v.setSteer(0.6f * std::sin(t * 0.7f));
                // Pulls the handbrake for the first 0.3 s of each 11 s period, which throws the
                // car into further slides along the way.
                v.setHandbrake(std::fmod(t, 11.0f) < 0.3f ? 1.0f : 0.0f);
            }
            const engine::Transform& tr = r.car->transform();
            float f[7] = {tr.position().x, tr.position().y, tr.position().z, tr.rotation().x, tr.rotation().y,
                          tr.rotation().z, tr.rotation().w};
            for (float x : f) {
                std::uint32_t bits;
                // The bit patterns are kept and not the floats, because a float comparison takes 0
                // and -0 as equal and a NaN as different from itself.
                std::memcpy(&bits, &x, sizeof bits);
                trace.push_back(bits);
            }
            return true;
        });
    };
    std::vector<std::uint32_t> a, b;
    run(a);
    run(b);
    // 60 s at 0.02 s are 3000 steps with seven values each: three of position and four of
    // rotation.
    ASSERT_EQ(a.size(), 3000u * 7u);
    EXPECT_TRUE(a == b);
    // Entries at multiples of seven are x positions, so this compares step 100 with the last step
    // and rules out two equal traces of a car that stood still.
    EXPECT_NE(a[7 * 100], a[7 * 2999]) << "the car did move";
}

TEST(WheeledVehicle, SidewaysSlipIsTheContactSlipAngleAndZeroWhenParkedCreepingOrAirborneAndACrawlIsNoDrift) {
    struct Case {
        const char* name;
        glm::vec3 velocity;  // given to the parked car for one step
        float rearSlip;      // expected sideways slip of the rear wheels after the step
        float tolerance;
        bool drift;  // reported: a slide, not a crawl
    };
    // The slip is the angle of sideways speed over the size of the forward speed: 2.0 over 0.6
    // gives 1.279 rad, and -6 over 6 gives -0.7854 although the car is reversing. Creeping at
    // about 0.6 m/s must read as zero, while scraping at about 2.1 m/s has a full slip angle but
    // is still too slow for a drift.
    const Case cases[] = {
        {"parked", {0, 0, 0}, 0.0f, 1e-6f, false},
        {"creeping sideways", {0.5f, 0, 0.3f}, 0.0f, 1e-6f, false},
        {"scraping sideways at a crawl", {2.0f, 0, 0.6f}, 1.279f, 0.01f, false},
        {"sliding right", {8.0f, 0, 0}, 1.5708f, 0.01f, true},
        {"rolling forward", {0, 0, 10.0f}, 0.0f, 0.01f, false},
        {"sliding at 45 deg", {6.0f, 0, 6.0f}, 0.7854f, 0.01f, true},
        {"sliding left, reversing", {-6.0f, 0, -6.0f}, -0.7854f, 0.01f, true},
    };
    for (const Case& c : cases) {
        VehicleRig r;
        // One second lets the car settle, so the wheels carry it when the velocity is set.
        r.drive(1.0f, [](WheeledVehicle&, float) { return true; });
        r.car->getComponent<engine::physics::RigidBody>()->setVelocity(c.velocity);
        r.step();  // the step's wheels see exactly this velocity
        for (int w : {2, 3}) {
            const auto& contact = r.vehicle->wheels()[static_cast<size_t>(w)].contact;
            EXPECT_TRUE(contact.grounded) << c.name;
            EXPECT_NEAR(contact.sidewaysSlip, c.rearSlip, c.tolerance) << c.name << " wheel " << w;
        }
        EXPECT_EQ(r.vehicle->driftStatus(), c.drift) << c.name;
    }
    // From 20 m up, three steps do not bring the wheels near the ground. On the road 8 m/s
    // sideways would read as a full slide, so the zeros below come from the missing contact.
    VehicleRig air(VehiclePreset::Drift, {0.0f, 20.0f, 0.0f});
    air.car->getComponent<engine::physics::RigidBody>()->setVelocity({8.0f, 0, 0});
    air.step(3);
    for (const auto& w : air.vehicle->wheels()) {
        EXPECT_FALSE(w.contact.grounded);
        EXPECT_EQ(w.contact.sidewaysSlip, 0.0f);
    }
    EXPECT_FALSE(air.vehicle->driftStatus());
}

TEST(WheeledVehicle, SmokeColourWheelSetAndGroundTableFollowTheGame) {
    VehicleRig r(VehiclePreset::Drift, {0.0f, 0.05f, 0.0f}, false);
    engine::physics::ColliderDef groundDef = ColliderDef::box({400, 2, 400});
    // Selects the third row of the ground table below, the one whose smoke flag is false.
    groundDef.material.surface = 2;
    r.addStatic("Asphalt", groundDef, {0, -1, 0});
    WheeledVehicle& v = *r.vehicle;
    v.def.ground = {{"road", 1.0f, 0, true}, {"grass", 0.8f, 1, true}, {"sand", 0.6f, 1, false}};
    v.setSmokeColour(0, {1, 0, 0, 1});
    v.setSmokeColour(1, {0, 1, 0, 1});
    for (const auto& w : v.wheels()) {
        ASSERT_EQ(w.smoke.size(), 2u);
        EXPECT_EQ(w.smoke[0].startColour, glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(w.smoke[1].startColour, glm::vec4(0, 1, 0, 1));
    }
    // Sliding on the surface-2 ground: sand, no smoke anywhere.
    r.step(20);
    r.car->getComponent<engine::physics::RigidBody>()->setVelocity({8, 0, 0});
    r.step();
    for (const auto& w : v.wheels()) {
        EXPECT_EQ(w.contact.groundMaterial, 2);
        EXPECT_TRUE(w.skidding);
        EXPECT_FALSE(w.smoke[0].emitting || w.smoke[1].emitting);
    }
    // Road: the first emitter smokes, unless the game switched it off (rear wheels here).
    v.def.ground[2] = {"road again", 1.0f, 0, true};
    v.wheels()[2].smoke[0].enabled = false;
    v.wheels()[3].smoke[0].enabled = false;
    // The step before has already taken some of the sideways speed, so it is set again.
    r.car->getComponent<engine::physics::RigidBody>()->setVelocity({8, 0, 0});
    r.step();
    EXPECT_TRUE(v.wheels()[0].smoke[0].emitting && v.wheels()[1].smoke[0].emitting);
    EXPECT_FALSE(v.wheels()[2].smoke[0].emitting || v.wheels()[3].smoke[0].emitting);

    // Wheel set: the old rim goes, the packaged tyre comes, mirrored on the right.
    r.eng.assets().add("tire/Tire2", [](engine::Scene& s) -> engine::Object& { return s.createObject("Tire2"); });
    v.setWheelSet("tire/Tire2");
    r.step();
    for (const auto& wheel : v.def.wheels) {
        engine::Object* model = r.car->findDescendant(wheel.name);
        ASSERT_NE(model, nullptr);
        // Exactly one child shows that the old rim was removed and not just covered by the new
        // tyre.
        ASSERT_EQ(model->children().size(), 1u) << wheel.name;
        engine::Object* tyre = model->children().front();
        EXPECT_EQ(tyre->name(), "Tire2");
        // Wheels with a positive attach.x are on the right and get their x scale negated, so one
        // tyre model serves both sides.
        EXPECT_FLOAT_EQ(tyre->transform().localScale().x, wheel.attach.x > 0 ? -1.0f : 1.0f) << wheel.name;
    }
    v.setWheelSet("tire/Missing");  // logged, nothing changes
    r.step();
    EXPECT_EQ(r.car->findDescendant("WheelFL")->children().front()->name(), "Tire2");

    // A set with a far form of its own: it takes over where the vehicle's far form begins, and
    // stays off for a vehicle that always draws its wheels near.
    r.eng.assets().add("tire/Tire3", [](engine::Scene& s) -> engine::Object& {
        engine::Object& root = s.createObject("Tire3");
        root.addComponent<engine::render::MeshRenderer>(engine::render::Mesh::cube(), engine::render::Material::create());
        engine::Object& far = s.createObject("Far", &root);
        // The set brings its own switch distance of 45, which the cases below expect to be either
        // replaced by the vehicle's or left alone.
        far.addComponent<engine::render::MeshRenderer>(engine::render::Mesh::cube(), engine::render::Material::create()).drawFrom = 45.0f;
        return root;
    });
    struct Case {
        float drawTo;
        float nearTo, farFrom;
        bool farOn;
    };
    // With a limit of 30 the near form stops where the far form starts, at 30 and not at the set's
    // 45. With 0 the far form keeps its 45 but is switched off.
    for (const Case& c : {Case{30.0f, 30.0f, 30.0f, true}, Case{0.0f, 0.0f, 45.0f, false}}) {
        v.wheelModelsDrawTo = c.drawTo;
        v.setWheelSet("tire/Tire3");
        r.step();
        engine::Object* tyre = r.car->findDescendant("WheelFL")->children().back();
        ASSERT_EQ(tyre->name(), "Tire3");
        const auto* nearForm = tyre->getComponent<engine::render::MeshRenderer>();
        const auto* farForm = tyre->findDescendant("Far")->getComponent<engine::render::MeshRenderer>();
        EXPECT_EQ(nearForm->drawTo, c.nearTo) << c.drawTo;
        EXPECT_EQ(farForm->drawFrom, c.farFrom) << c.drawTo;
        EXPECT_EQ(farForm->enabled(), c.farOn) << c.drawTo;
    }
}

TEST(WheeledVehicle, TerrainWheelsAskTheProbeForTheirGroundRow) {
    VehicleRig r(VehiclePreset::Drift, {50.0f, 2.05f, 50.0f}, false);
    auto field = std::make_shared<engine::physics::HeightField>();
    field->samplesX = field->samplesZ = 9;
    // Nine by nine samples make 81 heights. Each is a fraction of the field's height, so 0.5 of 4
    // m puts the ground at 2 m.
    field->heights.assign(81, 0.5f);
    field->size = {100, 4, 100};  // flat at 2 m
    r.addStatic("Terrain", ColliderDef::terrain(field), {0, 0, 0});
    WheeledVehicle& v = *r.vehicle;
    v.def.ground = {{"road", 1.0f, 0, true}, {"grass", 0.7f, 1, true}, {"dirt", 0.5f, 1, true}};
    v.def.groundByTerrainLayer = true;
    std::vector<glm::vec3> asked;
    // Left of x = 50 is layer 1, right is layer 2.
    v.setTerrainProbe([&](const glm::vec3& p) {
        asked.push_back(p);
        return p.x < 50.0f ? 1 : 2;
    });
    r.step(30);
    ASSERT_FALSE(asked.empty());
    for (const auto& w : v.wheels()) {
        ASSERT_TRUE(w.contact.grounded);
        EXPECT_EQ(w.contact.object->name(), "Terrain");
    }
    EXPECT_EQ(v.wheels()[0].contact.groundMaterial, 1);
    EXPECT_EQ(v.wheels()[1].contact.groundMaterial, 2);
    // The rest height of 0.042 found on flat ground, on top of the terrain's 2 m.
    EXPECT_NEAR(r.position().y, 2.042f, 0.01f);
}
