/*
 * Registers three particle effects as factories under the names declared in the header; no object
 * exists until a factory is run with a scene. Each factory has a shared helper build an object
 * with an emitter and a burst component, then tunes the emitter through the pointer the helper
 * hands back. The lambdas capture nothing, so they do not depend on the registering call still
 * being active.
 */
#include "content/assets/Effects.h"

#include "engine/app/Engine.h"
#include "engine/base/AnimationCurve.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

namespace content {
namespace {

using engine::AnimationCurve;
using engine::render::ParticleEmitter;

// Hands back two results: the object as the return value, and its emitter through the reference to
// the caller's pointer, which is set before the caller tunes anything.
engine::Object& effect(engine::Scene& scene, const char* name, int burst, float emitSeconds, ParticleEmitter*& e) {
    engine::Object& o = scene.createObject(name);
    e = &o.addComponent<ParticleEmitter>();
    // The emitter starts switched off; how much to emit and for how long is given to the burst
    // component below.
    e->emit = false;
    auto& b = o.addComponent<engine::render::ParticleBurst>();
    b.count = burst;
    b.emitSeconds = emitSeconds;
    return o;
}

}  // namespace

void registerEffects(engine::Engine& engine) {
    // A tall spray of white water thrown up and falling back round the car.
    engine.assets().add(kWaterSplash, [](engine::Scene& scene) -> engine::Object& {
        ParticleEmitter* e = nullptr;
        engine::Object& o = effect(scene, "WaterSplash", 160, 0.0f, e);
        // Leaves headroom above the burst of 160.
        e->maxParticles = 200;
        e->lifetime = 1.6f;
        e->lifetimeRandom = 0.4f;
        e->startSpeed = 8.0f;
        e->coneDeg = 38.0f;
        e->startSize = 0.9f;
        e->sizeRandom = 0.4f;
        // The curve runs from 0.7 at time 0 to 2.6 at time 1, so it is 1.65 halfway.
        e->sizeOverLife = AnimationCurve::linear(0.0f, 0.7f, 1.0f, 2.6f);
        e->alphaOverLife = AnimationCurve::linear(0.0f, 0.9f, 1.0f, 0.0f);
        e->startColor = {0.88f, 0.94f, 1.0f, 0.9f};
        e->randomBetweenColors = true;
        e->startColor2 = {0.6f, 0.75f, 0.85f, 0.8f};
        e->gravity = {0.0f, -9.81f, 0.0f};
        e->drag = 0.6f;
        e->seed = 17;
        return o;
    });
    // Gold sparks in every direction where a star was, glowing as they fall.
    engine.assets().add(kStarBurst, [](engine::Scene& scene) -> engine::Object& {
        ParticleEmitter* e = nullptr;
        engine::Object& o = effect(scene, "StarBurst", 90, 0.0f, e);
        e->maxParticles = 100;
        e->lifetime = 1.2f;
        e->lifetimeRandom = 0.5f;
        e->startSpeed = 7.0f;
        e->coneDeg = 180.0f;
        e->startSize = 0.45f;
        // No alpha curve is set here: the sparks dwindle by size, down to 0.3 at the end.
        e->sizeOverLife = AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.3f);
        e->startColor = {1.0f, 0.85f, 0.2f, 1.0f};
        e->randomBetweenColors = true;
        e->startColor2 = {1.0f, 1.0f, 0.85f, 1.0f};
        e->gravity = {0.0f, -3.0f, 0.0f};
        e->drag = 1.8f;
        e->additive = true;
        e->seed = 23;
        return o;
    });
    // A dry tank: the engine coughs dark smoke from under the bonnet while the car rolls to a stop.
    engine.assets().add(kDryTank, [](engine::Scene& scene) -> engine::Object& {
        ParticleEmitter* e = nullptr;
        engine::Object& o = effect(scene, "DryTank", 8, 3.5f, e);
        // Of the three effects this one alone has a non-zero emitting time, so it also sets a
        // rate: 22 a second over 3.5 s is 77, and with the initial 8 makes 85, under the limit of
        // 120.
        e->rate = 22.0f;
        e->maxParticles = 120;
        e->lifetime = 2.6f;
        e->startSpeed = 1.6f;
        e->coneDeg = 20.0f;
        e->startSize = 0.7f;
        e->sizeOverLife = AnimationCurve::linear(0.0f, 1.0f, 1.0f, 3.5f);
        e->alphaOverLife = AnimationCurve::linear(0.0f, 0.75f, 1.0f, 0.0f);
        e->startColor = {0.16f, 0.16f, 0.17f, 0.85f};
        // Positive y, unlike the other two effects, so the smoke drifts upwards.
        e->gravity = {0.0f, 0.9f, 0.0f};
        e->drag = 0.8f;
        // Puffs already released stay where they are in the world instead of being carried along
        // with a moving car.
        e->worldSpace = true;
        e->seed = 29;
        return o;
    });
}

}  // namespace content
