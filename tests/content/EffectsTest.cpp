// The one-off effects: each is made where the game says (the splash by the car falling in water,
// the burst by a taken star, the smoke by a dry tank), shows particles at once and removes itself
// once spent.
#include "content/Content.h"
#include "content/assets/Effects.h"
#include "game/car/CarPhysics.h"
#include "game/drive/ManageMission.h"
#include "game/missions/StarsMain.h"

#include "engine/app/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

TEST(Effects, EachIsWiredWhereTheGameMakesItAndBurstsThenGoes) {
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    content::registerContent(eng);
    eng.scenes().load("FreeFlight");
    eng.frame(engine::Time::kFixedDt);
    engine::Scene& scene = *eng.scene();

    struct Case {
        const char* name;
        std::string wired;  // the field that names it in the scene
        const char* asset;
        float seconds;  // it must be gone by then
    };
    auto* car = scene.findObjectOfType<CarPhysics>();
    auto* missions = scene.findObjectOfType<ManageMission>();
    auto* stars = scene.findObjectOfType<StarsMain>();
    ASSERT_TRUE(car && missions && stars);
    for (const Case& c : {Case{"water splash", car->heliSplash, content::kWaterSplash, 3.0f},
                          Case{"star burst", stars->balloonExplode, content::kStarBurst, 3.0f},
                          Case{"dry tank", missions->NoFuelObj, content::kDryTank, 8.0f}}) {
        EXPECT_EQ(c.wired, c.asset) << c.name;
        ASSERT_TRUE(eng.assets().has(c.asset)) << c.name;
        engine::Object* o = eng.assets().instantiate(scene, c.asset, {10.0f, 2.0f, 10.0f}, engine::quat::identity());
        ASSERT_NE(o, nullptr) << c.name;
        engine::Handle<engine::Object> h = o->handle();
        eng.frame(1.0 / 60.0);
        auto* e = o->getComponent<engine::render::ParticleEmitter>();
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_GT(e->particleCount(), 5) << c.name << " shows nothing";
        for (int i = 0; i < static_cast<int>(c.seconds * 60.0f) && h.get(); ++i) eng.frame(1.0 / 60.0);
        EXPECT_EQ(h.get(), nullptr) << c.name << " outlives its particles";
    }
}
