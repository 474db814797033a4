#include "engine/vehicle/VehicleSound.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <algorithm>
#include <cmath>

namespace engine::vehicle {
namespace {

float smoothstep(float a, float b, float x) {
    float t = mathf::clamp01((x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

// Per-second rates of the smoothing: fast enough to follow a blip of the throttle, slow enough
// that a step of the input never clicks.
constexpr float kLoadRate = 12.0f;
constexpr float kSquealAttack = 25.0f;
constexpr float kSquealRelease = 7.0f;
// Below this the squeal loop is stopped outright: silence means silence.
constexpr float kSquealFloor = 0.01f;
// A tyre only squeals once it really slides: the scrub of a wheel pulling hard in a straight line
// stays quiet.
constexpr float kSquealStart = 0.08f;
// A handbrake pulled while crawling makes no ratchet worth hearing.
constexpr float kHandbrakeMinKmh = 5.0f;

}  // namespace

VehicleSound::EngineMix VehicleSound::engineMix(float rev01, float load, bool shifting) {
    rev01 = mathf::clamp01(rev01);
    load = mathf::clamp01(load);
    // The heavy layer takes over as the revs climb and the throttle opens; the light one carries
    // idle and the coast. A change of gear cuts the drive, so both drop for its fraction of a second.
    float highShare = mathf::clamp01(0.2f * smoothstep(0.1f, 0.9f, rev01) + load * (0.55f + 0.35f * rev01));
    // Flat out the two layers peak near half scale: room for the squeal, a crash and the siren.
    float gain = 0.55f * (0.45f + 0.25f * rev01 + 0.3f * load) * (shifting ? 0.5f : 1.0f);
    return {gain * (1.0f - 0.8f * highShare), gain * highShare};
}

engine::Handle<engine::audio::AudioSource> VehicleSound::makeSource(const char* name, const std::string& clip, bool loop) {
    engine::Object& o = scene().createObject(name, &object());
    auto& s = o.addComponent<engine::audio::AudioSource>();
    s.loop = loop;
    s.spatial = true;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    if (auto* mixer = engine().module<engine::audio::AudioMixer>()) s.clip = mixer->clip(clip);
    return s.handle<engine::audio::AudioSource>();
}

void VehicleSound::onStart() {
    m_vehicle = object().getComponent<WheeledVehicle>();
    if (!m_vehicle) return;
    m_low = makeSource("EngineLow", engineLowClip, true);
    m_high = makeSource("EngineHigh", engineHighClip, true);
    m_squeal = makeSource("Squeal", squealClip, true);
    m_crash = makeSource("Crash", crashClip, false);
    m_oneShot = makeSource("Mechanics", shiftClip, false);
    // Keep whatever the game listens with; the crash sound rides along.
    auto previous = std::move(m_vehicle->onCrashSound);
    auto self = handle<VehicleSound>();
    m_vehicle->onCrashSound = [self, previous](float impact) {
        if (previous) previous(impact);
        if (VehicleSound* s = self.get()) s->playCrash(impact);
    };
    m_lastGear = m_vehicle->gear();
    m_started = true;
    onEnable();
}

void VehicleSound::onEnable() {
    if (!m_started) return;
    for (auto* h : {&m_low, &m_high}) {
        if (auto* s = h->get(); s && !s->isPlaying()) {
            s->volume = 0.0f;
            s->play();
        }
    }
}

void VehicleSound::onDisable() {
    for (auto* h : {&m_low, &m_high, &m_squeal}) {
        if (auto* s = h->get()) s->stop();
    }
    m_squealVolume = 0.0f;
}

float VehicleSound::rearSlide() const {
    float slide = 0.0f;
    const auto& wheels = m_vehicle->wheels();
    for (size_t i = 0; i < wheels.size() && i < m_vehicle->def.wheels.size(); ++i) {
        const WheelState& w = wheels[i];
        if (m_vehicle->def.wheels[i].front || !w.contact.grounded) continue;
        const auto& ground = m_vehicle->def.ground;
        float surface = 1.0f;
        if (!ground.empty()) surface = ground[static_cast<size_t>(std::clamp(w.contact.groundMaterial, 0, static_cast<int>(ground.size()) - 1))].squeal;
        slide = std::max(slide, w.skidIntensity * mathf::clamp01(surface));
    }
    return slide;
}

void VehicleSound::onUpdate() {
    if (!m_vehicle) return;
    const float dt = engine().time().deltaTime();
    const WheeledVehicle& v = *m_vehicle;
    const float level = mathf::clamp01(volume);

    // Engine: both layers on the controller's pitch (which already wavers at the speed cap).
    float span = std::max(1.0f, v.def.redlineRpm - v.def.idleRpm);
    float rev01 = (v.rpm() - v.def.idleRpm) / span;
    float drive = v.gear() < 0 ? v.brake() : v.engineLoad();
    m_load += (drive - m_load) * mathf::clamp01(kLoadRate * dt);
    m_levels = engineMix(rev01, m_load, v.shifting());
    m_enginePitch = v.enginePitch();
    if (auto* s = m_low.get()) {
        s->pitch = m_enginePitch;
        s->volume = m_levels.low * level;
    }
    if (auto* s = m_high.get()) {
        s->pitch = m_enginePitch;
        s->volume = m_levels.high * level;
    }

    // Squeal: loudness and pitch follow the rear tyres' slide; it is stopped when they grip.
    float slide = rearSlide();
    float target = slide > kSquealStart ? 0.5f * (slide - kSquealStart) / (1.0f - kSquealStart) : 0.0f;
    float rate = target > m_squealVolume ? kSquealAttack : kSquealRelease;
    m_squealVolume += (target - m_squealVolume) * mathf::clamp01(rate * dt);
    if (target <= 0.0f && m_squealVolume < kSquealFloor) m_squealVolume = 0.0f;
    m_squealPitch = 0.85f + 0.3f * slide + 0.002f * std::min(v.speedKmh(), 120.0f);
    if (auto* s = m_squeal.get()) {
        s->volume = m_squealVolume * level;
        s->pitch = m_squealPitch;
        if (m_squealVolume > 0.0f && !s->isPlaying()) s->play();
        if (m_squealVolume <= 0.0f && s->isPlaying()) s->stop();
    }

    // Gear changes: a pop for each forward change, louder under power.
    int gear = v.gear();
    if (gear != m_lastGear && gear > 0 && m_lastGear > 0) {
        if (auto* s = m_oneShot.get()) {
            bool up = gear > m_lastGear;
            if (auto* mixer = engine().module<engine::audio::AudioMixer>()) s->clip = mixer->clip(shiftClip);
            s->volume = (up ? 0.35f + 0.5f * m_load : 0.25f) * level;
            s->pitch = up ? 1.0f : 0.8f;
            s->play();
            ++m_shifts;
        }
    }
    m_lastGear = gear;

    bool handbrakeOn = v.handbrake() > 0.5f;
    if (handbrakeOn && !m_handbrakeWasOn && v.speedKmh() > kHandbrakeMinKmh) {
        if (auto* s = m_oneShot.get()) {
            if (auto* mixer = engine().module<engine::audio::AudioMixer>()) s->clip = mixer->clip(handbrakeClip);
            s->volume = 0.6f * level;
            s->pitch = 1.0f;
            s->play();
            ++m_handbrakes;
        }
    }
    m_handbrakeWasOn = handbrakeOn;
}

void VehicleSound::playCrash(float impactSpeed) {
    float over = std::isfinite(impactSpeed) && m_vehicle ? impactSpeed - m_vehicle->def.minCollisionSpeed : 0.0f;
    float hard = mathf::clamp01(over / std::max(0.1f, crashFullSpeed));
    m_lastCrashVolume = (0.35f + 0.65f * hard) * mathf::clamp01(volume);
    ++m_crashes;
    if (auto* s = m_crash.get()) {
        s->volume = m_lastCrashVolume;
        s->pitch = 1.1f - 0.25f * hard;  // a harder hit sounds deeper
        s->play();
    }
}

}  // namespace engine::vehicle
