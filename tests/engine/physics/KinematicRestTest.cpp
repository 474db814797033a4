// A kinematic body resting on the static world costs no contact tests, yet once it is switched to
// dynamic (a cone the car knocks) it lands on that ground instead of falling through it.
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::physics;

TEST(PhysicsWorld, AKinematicBodyMadeDynamicLandsOnTheGroundItRestedOn) {
    testphys::PhysicsFixture f;
    f.addGround();
    RigidBody& cone = f.addBody("Cone", ColliderDef::box({0.5f, 0.8f, 0.5f}), {0.0f, 0.45f, 0.0f}, 4.0f);
    cone.isKinematic = true;
    f.step(20);
    EXPECT_NEAR(cone.transform().position().y, 0.45f, 1e-4f);
    cone.setKinematic(false);
    f.step(100);
    EXPECT_NEAR(cone.transform().position().y, 0.4f, 0.05f) << "fell through the ground it stood on";
}

}  // namespace
