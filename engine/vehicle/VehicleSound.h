// The voice of a car: a two-layer engine note (light and heavy load, crossfaded by rpm and throttle)
// on the controller's pitch, the rear tyres' squeal from their slide, one crash per reported
// collision scaled by its impact speed, a pop at each gear change and the handbrake's ratchet.
// All of it spatial, so traffic is heard where it is. Reads the WheeledVehicle on its own object
// every frame; owns child objects with the AudioSources. Traffic and the player use it alike.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine::audio {
class AudioSource;
}

namespace engine::vehicle {

class WheeledVehicle;

class VehicleSound : public engine::Component {
public:
    // Clip names asked of the mixer (a WAV of that name in the sound folder replaces the synthesised one).
    std::string engineLowClip = "engine";
    std::string engineHighClip = "engine_high";
    std::string squealClip = "squeal";
    std::string crashClip = "crash";
    std::string shiftClip = "shift";
    std::string handbrakeClip = "handbrake";
    float volume = 1.0f;           // 0..1: this car's share of the effects level
    float minDistance = 6.0f;      // m: full volume within (the chase camera sits about this far back)
    float maxDistance = 140.0f;    // m: silent beyond
    float crashFullSpeed = 14.0f;  // m/s above the crash threshold where the crash is at its loudest

    // How loud each engine layer is at a point of the rev range (0 idle .. 1 redline) and throttle.
    struct EngineMix {
        float low = 0.0f;
        float high = 0.0f;
    };
    static EngineMix engineMix(float rev01, float load, bool shifting);

    // What the voice does this frame (also what the tests and the sound capture check).
    float enginePitch() const { return m_enginePitch; }
    EngineMix engineLevels() const { return m_levels; }
    float squealVolume() const { return m_squealVolume; }
    float squealPitch() const { return m_squealPitch; }
    int crashesPlayed() const { return m_crashes; }
    float lastCrashVolume() const { return m_lastCrashVolume; }
    int shiftsPlayed() const { return m_shifts; }
    int handbrakesPlayed() const { return m_handbrakes; }

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onEnable() override;

    // Called by the vehicle's crash report; public so a game may also sound a crash of its own.
    void playCrash(float impactSpeed);

private:
    engine::Handle<engine::audio::AudioSource> makeSource(const char* name, const std::string& clip, bool loop);
    float rearSlide() const;

    WheeledVehicle* m_vehicle = nullptr;
    engine::Handle<engine::audio::AudioSource> m_low, m_high, m_squeal, m_crash;
    engine::Handle<engine::audio::AudioSource> m_oneShot;  // shift pops and the handbrake
    float m_load = 0.0f;
    float m_enginePitch = 0.0f;
    EngineMix m_levels;
    float m_squealVolume = 0.0f, m_squealPitch = 1.0f;
    int m_crashes = 0, m_shifts = 0, m_handbrakes = 0;
    float m_lastCrashVolume = 0.0f;
    int m_lastGear = 1;
    bool m_handbrakeWasOn = false;
    bool m_started = false;
};

}  // namespace engine::vehicle
