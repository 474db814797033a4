#include "game/world/RepousseLimite.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::physics::Collider;
using engine::physics::ColliderDef;
using engine::physics::RigidBody;

struct PushRun {
    float insideVx;  // velocity along x after a second in the volume, m/s
    float afterVx;   // and after a further second outside it
};

// A floating car of the given mass and layer in an edge volume that pushes along -x at 10 m/s².
PushRun push(float mass, int layer) {
    Config = ConfigState{};
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    eng.scenes().add("Edge", [mass, layer](engine::Scene& s) {
        engine::Object& car = s.createObject("Player");
        car.setLayer(layer);
        auto& rb = car.addComponent<RigidBody>();
        rb.mass = mass;
        rb.useGravity = false;
        rb.drag = 0.0f;
        car.addComponent<Collider>(ColliderDef::box({2.0f, 1.0f, 4.0f}));
        engine::Object& edge = s.createObject("RepousseLimite1");
        edge.transform().setPosition({0.0f, 0.0f, 0.0f});
        ColliderDef d = ColliderDef::box({40.0f, 10.0f, 40.0f});
        d.isTrigger = true;
        edge.addComponent<Collider>(d);
        auto& p = edge.addComponent<RepousseLimite>();
        p.X = -1.0f;
        p.Z = 0.0f;
        p.force = 10.0f;
    });
    eng.scenes().load("Edge");
    engine::Object* car = eng.scene()->find("Player");
    auto* rb = car->getComponent<RigidBody>();
    for (int i = 0; i < 50; ++i) eng.frame(engine::Time::kFixedDt);
    PushRun r{rb->velocity().x, 0.0f};
    car->transform().setPosition({0.0f, 0.0f, 500.0f});
    rb->setVelocity({0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 50; ++i) eng.frame(engine::Time::kFixedDt);
    r.afterVx = rb->velocity().x;
    Config = ConfigState{};
    return r;
}

}  // namespace

// The push is an acceleration on every physics step the car spends in the volume, the same for a
// light and a heavy car; only the car's layer is pushed, and once it has left only the step already
// asked for (one 0.02 s step at 10 m/s²) still lands.
TEST(BoundaryPush, PushesTheCarBackWhateverItsMassWhileInside) {
    struct Case {
        float mass;
        int layer;
        float insideVx;
    };
    // One second at 10 m/s²; the first step only notices the car.
    const Case cases[] = {{300.0f, 8, -9.8f}, {3000.0f, 8, -9.8f}, {1200.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        const PushRun r = push(c.mass, c.layer);
        EXPECT_NEAR(r.insideVx, c.insideVx, 0.25f) << c.mass << " kg, layer " << c.layer;
        EXPECT_NEAR(r.afterVx, c.insideVx < 0.0f ? -0.2f : 0.0f, 1e-4f) << c.mass << " kg, layer " << c.layer;
    }
}
