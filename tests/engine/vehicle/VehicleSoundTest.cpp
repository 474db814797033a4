// The car's voice heard through the mixer: the engine note through the gears, the squeal against
// the rear slide, one crash per hard collision and the mechanical one-offs.
#include "VehicleRig.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/vehicle/VehicleSound.h"

#include <gtest/gtest.h>

using namespace testveh;
using engine::physics::ColliderDef;
using engine::vehicle::VehiclePreset;
using engine::vehicle::VehicleSound;

namespace {

// The sound component joins during the car's build. The mixer is added to the engine after the car
// exists, with openDevice off so that the run does not open an audio device.
struct SoundRig : VehicleRig {
    VehicleSound* sound = nullptr;
    SoundRig()
        : VehicleRig(VehiclePreset::Drift, {0.0f, 0.05f, 0.0f}, true,
                     [](engine::Object& car) { car.addComponent<VehicleSound>(); }) {
        sound = car->getComponent<VehicleSound>();
        eng.addModule(std::make_unique<engine::audio::AudioMixer>(
            engine::audio::AudioMixerDef{.sampleRate = 48000, .openDevice = false, .soundDir = {}}));
    }
    // Finds a voice by the name of the car's child object that carries it. The result is null when
    // there is no such child or it has no AudioSource, so callers check before use.
    engine::audio::AudioSource* source(const char* name) {
        engine::Object* o = car->child(name);
        return o ? o->getComponent<engine::audio::AudioSource>() : nullptr;
    }
};

}  // namespace

TEST(VehicleSound, TheEngineNoteRisesThroughEachGearAndDropsAtTheShift) {
    SoundRig r;
    struct Sample {
        int gear;
        float pitch, low, high;
    };
    std::vector<Sample> samples;
    r.drive(14.0f, [&](WheeledVehicle& v, float) {
        v.setThrottle(1.0f);
        // The first few steps are left out, so the sources need not be playing from the very
        // start.
        if (r.time > 0.1f) {
            EXPECT_FLOAT_EQ(r.sound->enginePitch(), v.enginePitch());
            auto* low = r.source("EngineLow");
            auto* high = r.source("EngineHigh");
            EXPECT_TRUE(low && high && low->isPlaying() && high->isPlaying());
            if (low && high) {
                EXPECT_FLOAT_EQ(low->pitch, v.enginePitch()) << "the two layers stay in tune";
                EXPECT_FLOAT_EQ(high->pitch, v.enginePitch());
            }
            samples.push_back({v.gear(), r.sound->enginePitch(), r.sound->engineLevels().low, r.sound->engineLevels().high});
        }
        return true;
    });
    // Split the run into stretches of one gear; each full stretch climbs, each change drops the note.
    int upshifts = 0;
    size_t start = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        // A stretch ends where the gear rises by exactly one. With gears 1, 1, 2 the sample at
        // index 2 closes first gear and becomes the start of the next stretch.
        if (samples[i].gear != samples[i - 1].gear + 1) continue;
        ++upshifts;
        float lowest = samples[start].pitch;
        // The note is still falling just after a shift, so the climb is measured from the lowest
        // sample of the stretch and not from its first.
        for (size_t k = start; k < i; ++k) lowest = std::min(lowest, samples[k].pitch);
        EXPECT_GT(samples[i - 1].pitch, lowest + 0.25f) << "gear " << samples[i - 1].gear << " does not climb";
        // Ten samples are 0.2 s, time for the note to fall after the shift. The min keeps the
        // index inside the vector when a shift comes near the end of the run.
        float after = samples[std::min(samples.size() - 1, i + 10)].pitch;
        EXPECT_LT(after, samples[i - 1].pitch - 0.15f) << "shift into " << samples[i].gear;
        start = i;
    }
    EXPECT_GE(upshifts, 2);
    EXPECT_GE(r.sound->shiftsPlayed(), upshifts);
    // Flat out high in the revs the heavy layer leads.
    const Sample& last = samples.back();
    EXPECT_GT(last.high, last.low);
}

TEST(VehicleSound, TheSquealIsSilentOnGripAndFollowsTheRearSlide) {
    SoundRig r;
    float maxStraight = 0.0f;
    r.drive(8.0f, [&](WheeledVehicle& v, float t) {
        holdSpeed(v, 60.0f);
        if (t > 4.0f) maxStraight = std::max(maxStraight, r.sound->squealVolume());
        return true;
    });
    EXPECT_EQ(maxStraight, 0.0f) << "a car rolling straight squeals";
    ASSERT_NE(r.source("Squeal"), nullptr);
    EXPECT_FALSE(r.source("Squeal")->isPlaying());
    EXPECT_EQ(r.sound->handbrakesPlayed(), 0);

    DriftPilot pilot;
    pilot.holdSeconds = 3.0f;
    float loudest = 0.0f, pitchAtLoudest = 0.0f, quietPitch = 10.0f;
    r.drive(12.0f, [&](WheeledVehicle& v, float) {
        pilot(v, 0.02f);
        float vol = r.sound->squealVolume();
        if (vol > loudest) {
            loudest = vol;
            pitchAtLoudest = r.sound->squealPitch();
        }
        // Collects the lowest pitch among faint squeals. The start value of 10 stays if no frame
        // falls in this band, and the comparison below then fails unless the loudest pitch is
        // above 10.
        if (vol > 0.02f && vol < 0.12f) quietPitch = std::min(quietPitch, r.sound->squealPitch());
        return true;
    });
    EXPECT_GT(loudest, 0.2f) << "a handbrake drift is heard";
    EXPECT_GT(pitchAtLoudest, quietPitch) << "a harder slide squeals higher";
    EXPECT_EQ(r.sound->handbrakesPlayed(), 1) << "one pull of the lever, one ratchet";
    r.drive(8.0f, [&](WheeledVehicle& v, float) {
        v.setThrottle(0.0f);
        v.setBrake(v.speedKmh() > 3.0f ? 1.0f : 0.0f);  // held at a stand it would select reverse
        return true;
    });
    EXPECT_EQ(r.sound->squealVolume(), 0.0f) << "the squeal dies with the slide";
}

TEST(VehicleSound, ACrashSoundsOncePerHardCollisionLouderTheHarderItIs) {
    struct Case {
        float kmh;
        int crashes;
    };
    float volumeAt[2] = {0.0f, 0.0f};
    int idx = 0;
    for (Case c : {Case{50.0f, 1}, Case{25.0f, 1}, Case{5.0f, 0}}) {
        SoundRig r;
        r.addStatic("Wall", ColliderDef::box({20, 3, 1}), {0, 1.5f, 60});
        r.drive(40.0f, [&](WheeledVehicle& v, float) {
            holdSpeed(v, c.kmh);
            // A standing start is as slow as a stop at the wall, so the run ends only when three
            // seconds have passed, the car has nearly stopped and it is past z = 50. The wall's
            // near face is at 59.5.
            return r.time < 3.0f || v.speedKmh() > 0.5f || r.position().z < 50.0f;
        });
        // Two more seconds off the throttle give a rebound or a second touch time to be counted as
        // a wrong extra crash.
        r.drive(2.0f, [](WheeledVehicle& v, float) {
            v.setThrottle(0.0f);
            return true;
        });
        EXPECT_EQ(r.sound->crashesPlayed(), c.crashes) << c.kmh << " km/h";
        EXPECT_EQ(r.sound->crashesPlayed(), r.vehicle->crashCount()) << "sound and report agree at " << c.kmh;
        // The order of the cases matters: 50 km/h fills entry 0 and 25 km/h entry 1. The 5 km/h
        // case expects no crash, so its volume is not read.
        if (c.crashes && idx < 2) volumeAt[idx++] = r.sound->lastCrashVolume();
    }
    EXPECT_GT(volumeAt[0], volumeAt[1] + 0.1f) << "50 km/h sounds no harder than 25";
}

TEST(VehicleSound, EngineLayersCrossFadeWithRevsAndLoadAndDipAtAShift) {
    struct Case {
        const char* name;
        float rev, load;
        bool highLeads;
    };
    // Load decides which layer leads, not revs: coasting at 0.9 still favours the low layer, while
    // pulling at 0.2 already favours the high one.
    for (Case c : {Case{"idle", 0.0f, 0.0f, false}, Case{"coasting high", 0.9f, 0.0f, false},
                   Case{"pulling low", 0.2f, 1.0f, true}, Case{"flat out", 0.95f, 1.0f, true}}) {
        auto m = VehicleSound::engineMix(c.rev, c.load, false);
        EXPECT_EQ(m.high > m.low, c.highLeads) << c.name;
        auto s = VehicleSound::engineMix(c.rev, c.load, true);
        // The two layers are compared as a sum, so a shift cannot pass by moving loudness from one
        // to the other. A mix that sums to 1.0 must fall below 0.6.
        EXPECT_LT(s.low + s.high, 0.6f * (m.low + m.high)) << c.name << ": the shift cuts the drive";
    }
    auto idle = VehicleSound::engineMix(0.0f, 0.0f, false), full = VehicleSound::engineMix(1.0f, 1.0f, false);
    EXPECT_GT(full.low + full.high, 1.5f * (idle.low + idle.high)) << "flat out is louder than idle";
}
