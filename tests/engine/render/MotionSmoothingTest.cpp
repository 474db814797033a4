// Moving bodies are drawn between their last two physics poses; meshes under them move along.
#include "engine/render/MotionSmoothing.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace engine;

TEST(MotionSmoothing, DrawsBodiesBetweenStepsAndTeleportsWhereTheyLand) {
    Engine eng;
    physics::installPhysics(eng);
    eng.scenes().add("s", [](Scene&) {});
    eng.scenes().load("s");
    Scene& scene = *eng.scene();
    Object& car = scene.createObject("Car");
    auto& body = car.addComponent<physics::RigidBody>();
    body.isKinematic = true;
    car.addComponent<physics::Collider>(physics::ColliderDef::box({1, 1, 1}));
    Object& wheel = scene.createObject("Wheel", &car);
    wheel.transform().setLocalPosition({1, 0, 0});
    Object& still = scene.createObject("Still");
    still.addComponent<physics::RigidBody>().isKinematic = true;
    still.addComponent<physics::Collider>(physics::ColliderDef::box({1, 1, 1}));

    auto* world = scene.system<physics::PhysicsWorld>();
    // This step runs with the car still at the origin, a pose that must have dropped out of the
    // pair by the time gather is called.
    world->fixedStep(0.02f);
    car.transform().setPosition({0, 0, 0.4f});  // moved by its driver during the step
    world->fixedStep(0.02f);
    // Has to follow the step: the blend starts from the pose the car had when fixedStep last ran,
    // z = 0.4, and ends at the pose it has now.
    car.transform().setPosition({0, 0, 0.8f});

    render::MotionSmoothing m;
    m.gather(scene, 0.25f);
    EXPECT_EQ(m.movingBodies(), 1) << "a body at rest needs no blending";
    // The wheel has no body; it takes the shift of its parent's, 0.5 - 0.8 = -0.3 in z, and keeps
    // its own offset of 1 in x.
    const glm::mat4 drawn = m.model(wheel, wheel.transform().localToWorld());
    EXPECT_NEAR(drawn[3].z, 0.5f, 1e-5f) << "a quarter of the way from 0.4 to 0.8";
    EXPECT_NEAR(drawn[3].x, 1.0f, 1e-5f) << "children ride along";
    const glm::mat4 stillWorld = still.transform().localToWorld();
    EXPECT_EQ(m.model(still, stillWorld), stillWorld);

    world->fixedStep(0.02f);
    // A jump of 299.2 m in one step is not blended: at 0.5 the car would be drawn near z = 150,
    // where it never was.
    car.transform().setPosition({0, 0, 300.0f});  // a respawn
    m.gather(scene, 0.5f);
    EXPECT_EQ(m.movingBodies(), 0);
    EXPECT_NEAR(m.model(car, car.transform().localToWorld())[3].z, 300.0f, 1e-4f);
}

}  // namespace
