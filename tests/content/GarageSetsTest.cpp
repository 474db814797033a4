// The showroom and menu sets hold what the garage and menu look up by name, and the camera stops
// frame what their views are for.
#include "content/Content.h"
#include "content/garage/GarageSets.h"
#include "game/garage/CarInfo.h"

#include "engine/app/Engine.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

struct SetsFixture : testing::Test {
    engine::Engine eng;
    void SetUp() override {
        content::registerContent(eng);
        eng.scenes().add("empty", [](engine::Scene&) {});
        eng.scenes().load("empty");
    }
    glm::vec3 at(engine::Object& root, const char* name) {
        engine::Object* o = root.findDescendant(name);
        EXPECT_TRUE(o) << name;
        return o ? o->transform().position() : glm::vec3(1e6f);
    }
};

TEST_F(SetsFixture, GarageSetHasTheTurntableLightsStopsAndSmoke) {
    engine::Object* set = eng.assets().instantiate(*eng.scene(), content::garage::kGarageSet);
    ASSERT_TRUE(set);
    for (const char* name : {"Turntable", "Lights", "KeyLight", "Floor"}) EXPECT_TRUE(set->findDescendant(name)) << name;

    // Each stop stands inside the hall above the floor, a few metres from what it looks at.
    struct Stop {
        const char* stop;
        const char* look;
    };
    for (const Stop& s : {Stop{"CustumView_Tire", "CustumView_TireLook"}, Stop{"CustumView_Smoke", "CustumView_SmokeLook"},
                          Stop{"CustumView_Buy", "CustumView_BuyLook"}}) {
        glm::vec3 p = at(*set, s.stop), q = at(*set, s.look);
        EXPECT_LT(glm::length(glm::vec2(p.x, p.z)), 13.0f) << s.stop;
        EXPECT_GT(p.y, 0.3f) << s.stop;
        EXPECT_GT(glm::distance(p, q), 1.5f) << s.stop;
    }
    // The tyre view looks at a front wheel of the car on the turntable, the smoke view at the rear
    // pair from behind (the car faces +z).
    const glm::vec3 tireLook = at(*set, "CustumView_TireLook");
    EXPECT_GT(tireLook.z, 0.8f);
    EXPECT_LT(tireLook.y, 0.6f);
    EXPECT_LT(at(*set, "CustumView_Smoke").z, -3.0f);
    EXPECT_LT(at(*set, "CustumView_SmokeLook").z, -0.8f);

    engine::Object* smoke = set->findDescendant("SmokeParticles");
    ASSERT_TRUE(smoke);
    int emitters = 0;
    for (engine::Object* c : smoke->children()) {
        if (auto* e = c->getComponent<engine::render::ParticleEmitter>()) {
            ++emitters;
            EXPECT_FALSE(e->emit) << "smoke only in the smoke view";
        }
    }
    EXPECT_EQ(emitters, 2);
}

TEST_F(SetsFixture, MenuSetTurntableHoldsThreeCarsWithTheFirstShown) {
    engine::Object* set = eng.assets().instantiate(*eng.scene(), content::garage::kMenuSet);
    ASSERT_TRUE(set);
    engine::Object* table = set->findDescendant("MenuTurntable");
    ASSERT_TRUE(table);
    for (int i = 1; i <= 3; ++i) {
        engine::Object* car = table->findDescendant("Car" + std::to_string(i));
        ASSERT_TRUE(car) << i;
        EXPECT_TRUE(car->getComponent<CarInfo>()) << i;
        EXPECT_EQ(car->activeSelf(), i == 1) << i;
    }
    EXPECT_TRUE(set->findDescendant("Man"));
}

}  // namespace
