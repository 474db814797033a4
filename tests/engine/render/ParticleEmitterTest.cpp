/*
 * Steps particle emitters by hand through burst and simulate, without running engine frames, and
 * checks the particles they then hold. Each test builds fresh fixtures, so no particles carry over
 * between tests. Fields are set before the burst or step that is meant to use them.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine::render;

namespace {

// Members are built in this order and destroyed in reverse: the scene needs the engine, and
// emitter refers to a component inside the scene.
struct EmitterFixture {
    engine::Engine eng;
    engine::Scene scene{eng, "Particles"};
    ParticleEmitter& emitter = scene.createObject("Smoke").addComponent<ParticleEmitter>();
};

}  // namespace

TEST(ParticleEmitter, RateLifetimeAndEmissionSwitch) {
    EmitterFixture f;
    auto& e = f.emitter;
    e.rate = 50.0f;
    e.lifetime = 1.0f;
    e.lifetimeRandom = 0.0f;
    for (int i = 0; i < 30; ++i) e.simulate(1.0f / 60.0f);  // 0.5 s
    EXPECT_NEAR(e.particleCount(), 25, 1);
    for (int i = 0; i < 90; ++i) e.simulate(1.0f / 60.0f);  // steady state: rate x lifetime
    EXPECT_NEAR(e.particleCount(), 50, 1);
    e.emit = false;
    // 61 steps are about 1.017 s, just past the 1 s lifetime, so even the particle born last has
    // expired.
    for (int i = 0; i < 61; ++i) e.simulate(1.0f / 60.0f);
    EXPECT_EQ(e.particleCount(), 0);
    e.maxParticles = 10;
    // A burst works with emit off but stops at maxParticles: 10 of the 25 are born.
    e.burst(25);
    EXPECT_EQ(e.particleCount(), 10);
}

TEST(ParticleEmitter, CurvesShapeColourAndSizeAndTheSeedRepeats) {
    EmitterFixture a, b;
    for (auto* e : {&a.emitter, &b.emitter}) {
        e->seed = 42;
        e->startColor = {1.0f, 0.5f, 0.0f, 0.8f};
        e->endColorFactor = {0.0f, 1.0f, 1.0f, 1.0f};
        e->gravity = {0.0f, 2.0f, 0.0f};
        e->burst(20);
        e->simulate(0.5f);
    }
    ASSERT_EQ(a.emitter.particleCount(), b.emitter.particleCount());
    for (int i = 0; i < a.emitter.particleCount(); ++i) {
        EXPECT_EQ(a.emitter.particles()[i].position, b.emitter.particles()[i].position);
    }
    Particle p;
    p.lifetime = 2.0f;
    p.size = 1.0f;
    p.color = a.emitter.startColor;
    p.age = 1.0f;  // half-way: size 1.5x, alpha half, red half
    EXPECT_NEAR(a.emitter.sizeOf(p), 1.5f, 1e-5f);
    glm::vec4 c = a.emitter.colorOf(p);
    EXPECT_NEAR(c.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.y, 0.5f, 1e-5f);
    // endColorFactor has alpha 1, so the drop from 0.8 to 0.4 comes from a separate fade with age.
    EXPECT_NEAR(c.w, 0.4f, 1e-5f);
}

TEST(ParticleEmitter, StartColourCanBeARandomMixOfTwo) {
    EmitterFixture f;
    auto& e = f.emitter;
    e.randomBetweenColors = true;
    e.startColor = {1, 0, 0, 1};
    e.startColor2 = {0.35f, 0, 0, 1};  // the darker shade of the same smoke
    e.burst(50);
    float lo = 1, hi = 0;
    for (const auto& p : e.particles()) {
        lo = std::min(lo, p.color.x);
        hi = std::max(hi, p.color.x);
        EXPECT_EQ(p.color.y, 0.0f);
    }
    EXPECT_GE(lo, 0.35f);
    EXPECT_LE(hi, 1.0f);
    // Also catches an empty burst: lo and hi would keep 1 and 0, pass both bounds above and give
    // -1 here.
    EXPECT_GT(hi - lo, 0.4f);  // spread over the range, not one colour
}

TEST(ParticleEmitter, WorldSpaceParticlesStayBehindAndLocalOnesFollow) {
    for (bool world : {true, false}) {
        EmitterFixture f;
        auto& e = f.emitter;
        e.worldSpace = world;
        // With no starting speed, the drive from x = 10 to 20 is what tells the two modes apart.
        e.startSpeed = 0.0f;
        e.transform().setPosition({10, 0, 0});
        e.burst(1);
        e.transform().setPosition({20, 0, 0});  // the car drives on
        e.simulate(0.1f);
        glm::vec3 at = e.worldPosition(e.particles()[0]);
        EXPECT_EQ(at, world ? glm::vec3(10, 0, 0) : glm::vec3(20, 0, 0)) << (world ? "world" : "local");
    }
}
