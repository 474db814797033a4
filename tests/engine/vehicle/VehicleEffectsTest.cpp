// What a car leaves behind: smoke only from sliding wheels and in their slot's colour, marks only
// under sliding wheels, dust and no smoke by ground, and the flame only when the controller lights it.
#include "VehicleRig.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/render/SkidMarks.h"
#include "engine/vehicle/VehicleEffects.h"

#include <gtest/gtest.h>

using namespace testveh;
using engine::physics::ColliderDef;
using engine::render::SkidMarks;
using engine::vehicle::VehicleEffects;
using engine::vehicle::VehiclePreset;

namespace {

// The callback adds VehicleEffects while the car is still being built, inside the base class's
// scene batch, so fx can be looked up only once the base constructor is done. The skid marks live
// on a scene object of their own. Both pointers are borrowed from the scene.
struct EffectsRig : VehicleRig {
    VehicleEffects* fx = nullptr;
    SkidMarks* marks = nullptr;
    explicit EffectsRig(bool flatGround = true)
        : VehicleRig(VehiclePreset::Drift, {0.0f, 0.05f, 0.0f}, flatGround, [](engine::Object& car) {
              car.addComponent<VehicleEffects>().exhaustPipes = {{-0.5f, 0.4f, -2.2f}, {0.5f, 0.4f, -2.2f}};
          }) {
        fx = car->getComponent<VehicleEffects>();
        marks = &scene().createObject("SkidMarks").addComponent<SkidMarks>();
    }
};

}  // namespace

TEST(VehicleEffects, ADriftSmokesFromTheSlidingRearWheelsInTheStoredColourAndMarksOnlyUnderSlidingWheels) {
    EffectsRig r;
    const glm::vec4 pink{1.0f, 0.2f, 0.7f, 1.0f};
    r.step();
    r.vehicle->setSmokeColour(0, pink);
    // Rolling straight after the launch's wheelspin: no new smoke, no new marks.
    int laidAtCruise = -1;
    // The first four seconds let the launch settle. The mark count is then latched once, with -1
    // meaning not taken yet, and later frames must show the same total.
    r.drive(8.0f, [&](WheeledVehicle& v, float t) {
        holdSpeed(v, 60.0f);
        if (t > 4.0f) {
            if (laidAtCruise < 0) laidAtCruise = r.marks->segmentsLaid();
            EXPECT_EQ(r.marks->segmentsLaid(), laidAtCruise) << "rolling straight marks the road at " << t;
            for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.fx->smokeEmitter(i, 0)->emit) << "wheel " << i << " smokes at " << t;
        }
        return true;
    });
    // The emitters have been off since the four second mark, so a particle still counted here
    // would have lived for about four seconds.
    EXPECT_EQ(r.fx->smokeParticles(), 0) << "the launch's smoke outlived its life";

    DriftPilot pilot;
    pilot.holdSeconds = 3.0f;
    int smokyFrames = 0, rearSmoke = 0;
    int laidBefore = r.marks->segmentsLaid();
    r.drive(10.0f, [&](WheeledVehicle& v, float) {
        pilot(v, 0.02f);
        // Marks grow by at most one quad per sliding wheel and frame, and not at all on grip.
        int sliding = 0;
        // The driver runs before the step, so the wheel states and the mark count both date from
        // the last finished step and can be compared.
        for (const auto& w : v.wheels()) sliding += w.skidding && w.contact.grounded ? 1 : 0;
        int laid = r.marks->segmentsLaid();
        EXPECT_LE(laid - laidBefore, sliding) << "a rolling wheel laid a mark at " << r.time;
        laidBefore = laid;
        for (int i = 0; i < static_cast<int>(v.wheels().size()); ++i) {
            auto* e = r.fx->smokeEmitter(i, 0);
            // A gtest ASSERT cannot be used in a lambda that returns bool, so the failure is added
            // by hand and false ends the drive before the null emitter is read.
            if (!e) {
                ADD_FAILURE() << "wheel " << i << " has no smoke";
                return false;
            }
            const bool front = v.def.wheels[static_cast<size_t>(i)].front;
            // A front wheel's emitter has to stay off whatever its own slot says, while a rear one
            // must match the controller's flag for slot 0.
            EXPECT_EQ(e->emit, !front && v.wheels()[static_cast<size_t>(i)].smoke[0].emitting) << "wheel " << i;
            if (e->emit && !v.def.wheels[static_cast<size_t>(i)].front) ++rearSmoke;
            for (const auto& p : e->particles()) {
                // The comparison covers red, green and blue; alpha is left free to differ from the
                // stored colour.
                if (glm::vec3(p.color) != glm::vec3(pink)) {
                    ADD_FAILURE() << "smoke off its colour at " << r.time;
                    return false;
                }
            }
        }
        smokyFrames += r.fx->smokeParticles() > 0 ? 1 : 0;
        return true;
    });
    // This counts wheels times frames: both rear wheels smoking together pass 50 after 26 frames,
    // about half a second.
    EXPECT_GT(rearSmoke, 50) << "the drift hardly smoked";
    EXPECT_GT(smokyFrames, 100);
    EXPECT_GT(r.marks->segmentsLaid(), 40) << "the drift left no line";
    // The marks lie where the car went: on the ground, near its path.
    for (const auto& s : r.marks->segments()) EXPECT_NEAR(s.centre.y, r.marks->lift, 0.02f);
}

TEST(VehicleEffects, GroundDecidesBetweenTyreSmokeDustAndNothing) {
    struct Case {
        const char* name;
        int surface;
        int slotWithParticles;  // -1: none
        bool marks;
    };
    for (Case c : {Case{"asphalt", 0, 0, true}, Case{"dirt", 1, 1, true}, Case{"grass", 2, -1, false}}) {
        EffectsRig r(false);
        ColliderDef groundDef = ColliderDef::box({400, 2, 400});
        // The surface number picks the row of def.ground set below. Dirt is 1 and its row names
        // slot 1, so particles belong in the second emitter alone. Grass expects -1, which matches
        // neither slot of the loop, so both must stay empty.
        groundDef.material.surface = c.surface;
        r.addStatic("Ground", groundDef, {0, -1, 0});
        WheeledVehicle& v = *r.vehicle;
        v.def.smokeColours = {{0.9f, 0.9f, 0.9f, 1.0f}, {0.6f, 0.5f, 0.4f, 0.8f}};
        v.def.ground = {{"asphalt", 1.0f, 0, true, 1.0f, true}, {"dirt", 0.8f, 1, true, 0.2f, true}, {"grass", 0.7f, 0, false, 0.1f, false}};
        v.setSmokeColour(1, {0.6f, 0.5f, 0.4f, 0.8f});
        r.step(20);
        for (int i = 0; i < 20; ++i) {
            // The tyres eat the sideways speed, so it is given again before each of the 20 steps
            // to keep the slide going for 0.4 s.
            r.car->getComponent<engine::physics::RigidBody>()->setVelocity({8, 0, 0});  // sideways
            r.step();
        }
        for (int slot = 0; slot < 2; ++slot) {
            int n = 0;
            for (int w = 2; w < 4; ++w) n += r.fx->smokeEmitter(w, slot)->particleCount();  // the rear pair
            EXPECT_EQ(n > 0, slot == c.slotWithParticles) << c.name << " slot " << slot;
        }
        EXPECT_EQ(r.marks->segmentsLaid() > 0, c.marks) << c.name;
    }
}

TEST(VehicleEffects, TheFlameBurnsOnlyWhenTheControllerLightsIt) {
    for (bool enabled : {true, false}) {
        EffectsRig r;
        r.vehicle->setExhaustFlame(enabled);
        int lit = 0, agree = 0, frames = 0;
        r.drive(10.0f, [&](WheeledVehicle& v, float) {
            v.setThrottle(1.0f);
            auto *a = r.fx->flameEmitter(0), *b = r.fx->flameEmitter(1);
            if (!a || !b) return r.time < 0.1f;  // made on the first frame
            // Both pipes must burn to count as on, so one burning alone while the controller
            // reports a flame shows up as a disagreement.
            bool on = a->emit && b->emit;
            lit += on ? 1 : 0;
            agree += on == v.exhaustFlameActive() ? 1 : 0;
            ++frames;
            return true;
        });
        EXPECT_EQ(agree, frames) << enabled;
        // Agreement alone would also pass if neither side ever lit, so the enabled run has to show
        // a flame at least once.
        EXPECT_EQ(lit > 0, enabled) << enabled;
    }
}
