#include "game/car/Ombre.h"
#include "game/car/WaterExcept.h"
#include "game/car/WaterTop.h"
#include "game/core/Layers.h"

#include "CarSceneFixture.h"
#include "engine/LogCapture.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::physics::Collider;
using engine::physics::ColliderDef;

ColliderDef triggerBox(const glm::vec3& size) {
    ColliderDef d = ColliderDef::box(size);
    d.isTrigger = true;
    return d;
}

// A body of water at the car, from below the ground up to `top`, with its exception zone (a tunnel)
// at `zone` (far away by default).
engine::Object& lake(engine::Scene& scene, float top, const glm::vec3& zone = {0.0f, -500.0f, 0.0f}) {
    engine::Scene::Batch batch(scene);
    engine::Object& w = scene.createObject("Lake");
    w.setTag("Water");
    w.setLayer(4);
    w.transform().setPosition({0.0f, (top - 3.0f) * 0.5f, 0.0f});
    w.addComponent<Collider>(triggerBox({30.0f, top + 3.0f, 30.0f}));
    engine::Object& ex = scene.createObject("WaterExcept", &w);
    ex.setLayer(4);
    ex.transform().setPosition(zone);
    ex.addComponent<Collider>(triggerBox({12.0f, 8.0f, 12.0f}));
    ex.addComponent<WaterExcept>();
    w.addComponent<WaterTop>();
    return w;
}

Ombre& ombreOf(test::CarScene& s) { return *s.car->getComponent<Ombre>(); }

}  // namespace

// Through the physics world: sills in shallow water throw up both sprays with the splash sound;
// water over the bonnet ends the ride; inside a tunnel's zone the water does nothing.
TEST(Water, CarInWaterSpraysOrSinksUnlessATunnelHoldsIt) {
    struct Case {
        const char* name;
        float top;    // water surface over the ground, m
        bool tunnel;  // the car sits in the lake's exception zone from before
        bool spray, failed;
    };
    const std::vector<Case> cases = {
        {"shallow", 0.3f, false, true, false},
        {"deep", 2.5f, false, true, true},
        {"deep in a tunnel", 2.5f, true, false, false},
    };
    for (const Case& c : cases) {
        test::CarScene s;
        s.run(0.5);
        Config.Step = ConfigState::stepInGameButNotReady;
        const glm::vec3 at = s.car->transform().position();
        // The lake centred on the car; the tunnel (if any) already holds it.
        engine::Object& w = lake(*s.eng.scene(), c.top, c.tunnel ? glm::vec3(0.0f) : glm::vec3(0.0f, -500.0f, 0.0f));
        w.transform().setPosition(w.transform().position() + glm::vec3(at.x, 0.0f, at.z));
        s.run(0.2);
        Ombre& o = ombreOf(s);
        EXPECT_EQ(o.activeWaterSlipL, c.spray) << c.name;
        EXPECT_EQ(o.activeWaterSlipR, c.spray) << c.name;
        EXPECT_EQ(o.waterSlipL.get()->emit, c.spray) << c.name;
        EXPECT_EQ(o.audioWater.get()->isPlaying(), c.spray) << c.name;
        EXPECT_EQ(s.events("failed_water"), c.failed ? 1 : 0) << c.name;
        EXPECT_EQ(Config.failedExplication == CarPhysics::kTextWater, c.failed) << c.name;
    }
}

// The counters per side, driven collider by collider: only layer 8 in steps 1 and 5 counts on the
// way in; leaving never takes a counter below 0; each side stops on its own; the splash stops when
// either side stops and starts again with the next side that comes on.
TEST(Water, SideCountersAndSplashSound) {
    test::CarScene s;
    s.run(0.2);
    engine::Scene& scene = *s.eng.scene();
    engine::Object& w = lake(scene, -50.0f);  // out of reach: the test feeds the colliders by hand
    auto* water = w.getComponent<WaterTop>();
    auto collider = [&](const char* tag, int layer) -> engine::Object& {
        engine::Object& o = scene.createObject(std::string("Fake") + tag);
        o.setTag(tag);
        o.setLayer(layer);
        return o;
    };
    engine::Object& left = collider("SlipWaterL", 8);
    engine::Object& right = collider("SlipWaterR", 8);
    engine::Object& leftOther = collider("SlipWaterL", 0);
    Ombre& o = ombreOf(s);
    auto* sound = o.audioWater.get();

    struct Step {
        const char* what;
        int step;
        engine::Object* col;
        bool enter;
        int nbL, nbR;
        bool sprayL, sprayR, sound;
    };
    const std::vector<Step> steps = {
        {"before the drive starts", ConfigState::stepRotation, &left, true, 0, 0, false, false, false},
        {"another layer", ConfigState::stepInGame, &leftOther, true, 0, 0, false, false, false},
        {"left in", ConfigState::stepInGame, &left, true, 1, 0, true, false, true},
        {"left again", ConfigState::stepInGame, &left, true, 2, 0, true, false, true},
        {"right in", ConfigState::stepInGameButNotReady, &right, true, 2, 1, true, true, true},
        {"one left out", ConfigState::stepInGame, &left, false, 1, 1, true, true, true},
        {"last left out", ConfigState::stepInGame, &left, false, 0, 1, false, true, false},
        {"left out once more", ConfigState::stepPause, &left, false, 0, 1, false, true, false},
        {"left back", ConfigState::stepInGame, &left, true, 1, 1, true, true, true},
        {"all out", ConfigState::stepInGame, &right, false, 1, 0, true, false, false},
    };
    for (const Step& st : steps) {
        Config.Step = st.step;
        if (st.enter)
            water->onTriggerEnter(*st.col);
        else
            water->onTriggerExit(*st.col);
        EXPECT_EQ(water->nbColL, st.nbL) << st.what;
        EXPECT_EQ(water->nbColR, st.nbR) << st.what;
        EXPECT_EQ(o.activeWaterSlipL, st.sprayL) << st.what;
        EXPECT_EQ(o.activeWaterSlipR, st.sprayR) << st.what;
        EXPECT_EQ(sound->isPlaying(), st.sound) << st.what;
    }

    // An exception zone held by the car blocks entries only; it lets go with the last collider out.
    // A side leaving the water under the bridge still counts, so its spray stops there and the
    // next entry after the bridge counts 1, not 2.
    auto* zone = w.child("WaterExcept")->getComponent<WaterExcept>();
    zone->onTriggerEnter(left);
    zone->onTriggerEnter(right);
    zone->onTriggerEnter(leftOther);
    EXPECT_EQ(zone->nbCol, 2);
    water->onTriggerEnter(right);
    EXPECT_EQ(water->nbColR, 0);
    EXPECT_FALSE(o.activeWaterSlipR);
    water->onTriggerExit(left);
    EXPECT_EQ(water->nbColL, 0);
    EXPECT_FALSE(o.activeWaterSlipL);
    EXPECT_FALSE(sound->isPlaying());
    water->onTriggerExit(left);
    EXPECT_EQ(water->nbColL, 0) << "never below 0, in the zone either";
    zone->onTriggerExit(left);
    EXPECT_TRUE(zone->exceptWater);
    zone->onTriggerExit(right);
    EXPECT_FALSE(zone->exceptWater);
    water->onTriggerEnter(left);
    EXPECT_EQ(water->nbColL, 1);
    EXPECT_TRUE(o.activeWaterSlipL);
    water->onTriggerExit(left);
    EXPECT_EQ(water->nbColL, 0);
    EXPECT_FALSE(o.activeWaterSlipL);

    // The lost screen switches the sprays off.
    Config.Step = ConfigState::stepInGame;
    water->onTriggerEnter(right);
    ASSERT_TRUE(o.activeWaterSlipR);
    Config.Step = ConfigState::stepFinFailed;
    s.eng.frame(1.0 / 60.0);
    EXPECT_FALSE(o.activeWaterSlipR);
    EXPECT_FALSE(o.waterSlipR.get()->emit);
}

// The shadow lies 0.06 over the ground under the car, darker the nearer the ground; with no ground
// within 20 units it sits 19.94 below the point 1 unit over the car.
TEST(Water, ShadowLiesOnTheGroundUnderTheCar) {
    test::CarScene s;
    s.run(1.0);
    Ombre& o = ombreOf(s);
    engine::Object* plane = o.ombrePlane.get();
    ASSERT_NE(plane, nullptr);
    auto* blob = o.material.get();
    ASSERT_NE(blob, nullptr);
    struct Case {
        const char* name;
        float carY;   // where the car is put (it then falls for one frame)
        bool ground;  // ground within 20 units of the ray's start
    };
    const std::vector<Case> cases = {{"resting", -1.0f, true}, {"jump", 8.0f, true}, {"high", 60.0f, false}};
    for (const Case& c : cases) {
        if (c.carY >= 0.0f) {
            glm::vec3 p = s.car->transform().position();
            p.y = c.carY;
            s.car->transform().setPosition(p);
        }
        s.eng.frame(1.0 / 60.0);
        const glm::vec3 car = s.car->transform().position();
        const glm::vec3 at = plane->transform().position();
        EXPECT_NEAR(at.x, car.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.z, car.z, 1e-3f) << c.name;
        if (c.ground) {
            EXPECT_NEAR(at.y, 0.06f, 1e-3f) << c.name;
            const float d = car.y + 1.0f;
            EXPECT_NEAR(blob->opacity, 0.9f + (0.3f - 0.9f) * d / 20.0f, 1e-3f) << c.name;
            EXPECT_GT(blob->currentOpacity(), 0.0f) << c.name;
        } else {
            EXPECT_NEAR(at.y, car.y + 1.0f - 19.94f, 1e-3f) << c.name;
            EXPECT_FLOAT_EQ(o.distance, 20.0f) << c.name;
        }
    }
}

// A water volume built without its exception zone says so once and still sprays and sinks: the
// missing zone excepts nothing rather than breaking the water.
TEST(Water, WaterWithoutAnExceptionZoneStillWorks) {
    test::CarScene s;
    s.run(0.2);
    Config.Step = ConfigState::stepInGame;
    engine::Scene& scene = *s.eng.scene();
    test::LogCapture log;
    engine::Object& w = scene.createObject("Pond");
    auto& water = w.addComponent<WaterTop>();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no WaterExcept"), std::string::npos) << log.lines[0];
    engine::Object& left = scene.createObject("FakeLeft");
    left.setTag(WaterTop::kSlipLeft);
    left.setLayer(Layers::kPlayer);
    engine::Object& top = scene.createObject("FakeTop");
    top.setTag(WaterTop::kTop);
    top.setLayer(Layers::kPlayer);

    water.onTriggerEnter(left);
    EXPECT_EQ(water.nbColL, 1);
    EXPECT_TRUE(ombreOf(s).activeWaterSlipL);
    water.onTriggerExit(left);
    EXPECT_EQ(water.nbColL, 0);
    EXPECT_FALSE(ombreOf(s).activeWaterSlipL);
    water.onTriggerEnter(top);
    EXPECT_EQ(s.events("failed_water"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}
