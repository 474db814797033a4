/*
 * Drives a car's smoke, skid marks and exhaust flames from the state its WheeledVehicle holds.
 * onStart() builds one smoke emitter per wheel and slot and one flame emitter per pipe, all
 * switched off. onUpdate() then switches and tunes them and extends or ends each wheel's trail.
 * stopAll() is the shared way out when this component or the vehicle is disabled.
 */
#include "engine/vehicle/VehicleEffects.h"

#include "engine/app/Engine.h"
#include "engine/base/AnimationCurve.h"
#include "engine/base/Mathf.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <string>

namespace engine::vehicle {
namespace {

// Smoke below this contact speed is a parked car's burnout; it hangs low and small.
constexpr float kFullSmokeSpeed = 15.0f;  // m/s where the smoke billows fully
constexpr float kSmokeHeight = 0.2f;      // m above the contact: where a tyre's smoke leaves it

}  // namespace

void VehicleEffects::onStart() {
    m_vehicle = object().getComponent<WheeledVehicle>();
    // Without a vehicle m_started stays false, and onUpdate() does nothing.
    if (!m_vehicle) return;
    if (auto* lighting = scene().findObjectOfType<engine::render::SceneLighting>()) {
        // Lit once at birth: the colour the player bought is the colour seen in that light.
        m_light = engine::render::ParticlePass::light(lighting->resolved());
    }
    // Every car of the scene lays into the scene's one ring of marks.
    if (auto* marks = scene().findObjectOfType<engine::render::SkidMarks>(true)) m_marks = marks->handle<engine::render::SkidMarks>();

    const auto& wheels = m_vehicle->wheels();
    m_wheels.assign(wheels.size(), WheelFx{});
    for (size_t i = 0; i < wheels.size(); ++i) {
        // Each slot has its own emitter because colour, rate and size are set per slot in
        // onUpdate().
        for (size_t slot = 0; slot < wheels[i].smoke.size(); ++slot) {
            engine::Object& o = scene().createObject("Smoke" + std::to_string(i) + "_" + std::to_string(slot), &object());
            auto& e = o.addComponent<engine::render::ParticleEmitter>();
            e.emit = false;
            // At the default 24 puffs a second living 1.8 s, about 43 are alive at once, which
            // fits under this cap.
            e.maxParticles = 60;
            e.lifetime = smokeLife;
            e.lifetimeRandom = 0.35f;
            e.startSpeed = 2.0f;
            e.coneDeg = 55.0f;
            e.startSize = smokeSize;
            e.sizeRandom = 0.3f;
            e.sizeOverLife = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, smokeGrowth);
            e.alphaOverLife = engine::AnimationCurve::linear(0.0f, 0.9f, 1.0f, 0.0f);
            e.gravity = {0.0f, 1.6f, 0.0f};  // warm smoke lifts
            e.drag = 1.4f;
            // Wheel 2, slot 1 gets 116. The factor 7 keeps the seeds distinct while a wheel has at
            // most seven slots.
            e.seed = static_cast<std::uint32_t>(101 + i * 7 + slot);
            m_wheels[i].smoke.push_back(e.handle<engine::render::ParticleEmitter>());
        }
    }
    m_flames.clear();
    for (size_t k = 0; k < exhaustPipes.size(); ++k) {
        engine::Object& o = scene().createObject("ExhaustFlame" + std::to_string(k), &object());
        o.transform().setLocalPosition(exhaustPipes[k]);
        o.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the emitter's +y out of the pipe, backwards
        auto& e = o.addComponent<engine::render::ParticleEmitter>();
        e.emit = false;
        // Rate, size and colours of a flame are fixed here; later only emit changes.
        e.rate = 140.0f;
        e.maxParticles = 40;
        e.lifetime = 0.12f;
        e.lifetimeRandom = 0.4f;
        e.startSpeed = 9.0f;
        e.coneDeg = 8.0f;
        e.startSize = 0.6f;
        e.sizeOverLife = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.4f);
        e.startColor = {1.0f, 0.55f, 0.15f, 0.9f};
        e.randomBetweenColors = true;
        e.startColor2 = {1.0f, 0.9f, 0.55f, 1.0f};  // the white-hot core of a backfire
        e.endColorFactor = {1.0f, 0.5f, 0.2f, 1.0f};
        e.additive = true;
        e.worldSpace = false;  // a flame stays on its pipe
        e.seed = static_cast<std::uint32_t>(301 + k);
        m_flames.push_back(e.handle<engine::render::ParticleEmitter>());
    }
    m_started = true;
}

// Only the rgb part is lit; alpha passes through.
glm::vec4 VehicleEffects::litColour(const glm::vec4& c) const { return {glm::vec3(c) * m_light, c.w}; }

void VehicleEffects::onUpdate() {
    if (!m_vehicle || !m_started) return;
    // A car whose wheels are off the simulation (a far traffic car) keeps its last wheel state:
    // read as it stands, that would smoke and mark on forever.
    if (!m_vehicle->enabled()) {
        stopAll();
        return;
    }
    auto& wheels = m_vehicle->wheels();
    // Null when marks are switched off or the scene has none; the trails are then ended below.
    engine::render::SkidMarks* marks = skidMarks ? m_marks.get() : nullptr;
    // m_wheels was sized once in onStart(), so both lengths bound the loop.
    for (size_t i = 0; i < wheels.size() && i < m_wheels.size(); ++i) {
        const WheelState& w = wheels[i];
        WheelFx& fx = m_wheels[i];
        const float speed = m_vehicle->speedKmh() / 3.6f;
        // 0.35 at a standstill, 1 from 15 m/s (54 km/h) up; 27 km/h gives 0.675.
        const float billow = mathf::clamp01(0.35f + 0.65f * speed / kFullSmokeSpeed);
        for (size_t slot = 0; slot < fx.smoke.size() && slot < w.smoke.size(); ++slot) {
            engine::render::ParticleEmitter* e = fx.smoke[slot].get();
            if (!e) continue;
            const SmokeEmitter& s = w.smoke[slot];
            // A wheel with no entry in def.wheels counts as a rear one, so frontSmoke does not
            // hold it back.
            const bool front = i < m_vehicle->def.wheels.size() && m_vehicle->def.wheels[i].front;
            // Written before the early continue, so a slot the wheel has left is switched off and
            // not just skipped.
            e->emit = s.emitting && w.contact.grounded && (frontSmoke || !front);
            if (!e->emit) continue;
            // The offset follows the contact normal, so on a slope the smoke still starts off the
            // surface.
            e->transform().setPosition(w.contact.point + w.contact.normal * kSmokeHeight);
            e->startColor = litColour(s.startColour);
            // The weakest slide keeps a quarter of the rate. Intensity 0.5 at full billow gives 24
            // * 0.625 = 15 puffs a second.
            e->rate = smokeRate * (0.25f + 0.75f * s.intensity) * billow;
            // Slip and speed both shrink the puff: full intensity at a standstill gives 0.74 of
            // smokeSize.
            e->startSize = smokeSize * (0.5f + 0.5f * s.intensity) * (0.6f + 0.4f * billow);
        }
        const auto& ground = m_vehicle->def.ground;
        // The index is clamped into the table, so -1 reads the first row; an empty table allows
        // marks everywhere.
        const bool marksHere = ground.empty() ||
            ground[static_cast<size_t>(std::clamp(w.contact.groundMaterial, 0, static_cast<int>(ground.size()) - 1))].skidMarks;
        if (marks && w.skidding && w.contact.grounded && marksHere) {
            marks->extend(fx.trail, w.contact.point, w.contact.normal, w.skidIntensity);
        } else {
            // Called on the class, so it also works while marks is null. A wheel that stops
            // skidding, leaves the ground or reaches a surface without marks ends its trail here.
            engine::render::SkidMarks::end(fx.trail);
        }
    }
    // One flag lights all the pipes together.
    const bool flame = m_vehicle->exhaustFlameActive();
    for (auto& h : m_flames) {
        if (auto* e = h.get()) e->emit = flame;
    }
}

// The emitters sit on child objects and would otherwise keep the last emit value written by
// onUpdate().
void VehicleEffects::onDisable() { stopAll(); }

// Emitters and handles stay in place, so a later onUpdate() can switch them on again.
void VehicleEffects::stopAll() {
    for (WheelFx& fx : m_wheels) {
        engine::render::SkidMarks::end(fx.trail);
        for (auto& h : fx.smoke) {
            if (auto* e = h.get()) e->emit = false;
        }
    }
    for (auto& h : m_flames) {
        if (auto* e = h.get()) e->emit = false;
    }
}

// Gives null for an index outside what onStart() built, and so for every index before it has run.
engine::render::ParticleEmitter* VehicleEffects::smokeEmitter(int wheel, int slot) const {
    if (wheel < 0 || static_cast<size_t>(wheel) >= m_wheels.size()) return nullptr;
    const auto& s = m_wheels[static_cast<size_t>(wheel)].smoke;
    return slot >= 0 && static_cast<size_t>(slot) < s.size() ? s[static_cast<size_t>(slot)].get() : nullptr;
}

// Pipes are numbered in the order exhaustPipes had at onStart().
engine::render::ParticleEmitter* VehicleEffects::flameEmitter(int pipe) const {
    return pipe >= 0 && static_cast<size_t>(pipe) < m_flames.size() ? m_flames[static_cast<size_t>(pipe)].get() : nullptr;
}

// Adds up all wheels and slots, including slots no longer emitting; flames are not counted.
int VehicleEffects::smokeParticles() const {
    int n = 0;
    for (const WheelFx& fx : m_wheels) {
        for (const auto& h : fx.smoke) {
            if (auto* e = h.get()) n += e->particleCount();
        }
    }
    return n;
}

}  // namespace engine::vehicle
