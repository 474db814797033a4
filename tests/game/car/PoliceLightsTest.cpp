#include "game/car/GyroManage.h"
#include "game/car/Gyrophare.h"
#include "game/car/Siren.h"
#include "game/drive/ManageGUI.h"

#include "content/cars/PoliceCars.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/LensFlare.h"
#include "engine/render/PointLight.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kPi = engine::mathf::kPi;

struct LightsScene {
    explicit LightsScene(std::vector<std::string> sirenSounds, bool withSiren = true, bool carFirst = false) {
        Config = ConfigState{};
        eng.scenes().add("FreeFlight", [sirenSounds, withSiren, carFirst](engine::Scene& s) {
            engine::Object& car = s.createObject("Player");
            engine::Object& controls = s.createObject(std::string(ManageGUI::kObjectName));
            if (!carFirst) controls.addComponent<ManageGUI>();
            auto& g1 = s.createObject("Beacon1", &car).addComponent<Gyrophare>();
            auto& g2 = s.createObject("Beacon2", &car).addComponent<Gyrophare>();
            auto& lights = car.addComponent<GyroManage>();
            lights.gyro1 = g1.handle<Gyrophare>();
            lights.gyro2 = g2.handle<Gyrophare>();
            if (withSiren) {
                auto& siren = car.addComponent<Siren>();
                siren.a = sirenSounds;
                lights.audioSiren = siren.handle<Siren>();
            }
            if (carFirst) controls.addComponent<ManageGUI>();
        });
        eng.scenes().load("FreeFlight");
        eng.frame(1.0 / 60.0);
        lights = eng.scene()->find("Player")->getComponent<GyroManage>();
        siren = eng.scene()->find("Player")->getComponent<Siren>();
        beacon = eng.scene()->find("Player/Beacon1")->getComponent<Gyrophare>();
        gui = eng.scene()->find("GuiControl")->getComponent<ManageGUI>();
    }
    ~LightsScene() { Config = ConfigState{}; }

    engine::Engine eng;
    GyroManage* lights = nullptr;
    Siren* siren = nullptr;
    Gyrophare* beacon = nullptr;
    ManageGUI* gui = nullptr;
};

}  // namespace

// Red, white and blue take turns a quarter of a cycle apart, each between 0 and MaxBright.
TEST(GyrophareTest, ColoursPulseAQuarterTurnApart) {
    const float M = 6.0f;
    struct Case {
        float phase;
        float red, white, blue;
    };
    const std::vector<Case> cases = {
        {0.0f, 3.0f, 6.0f, 3.0f},
        {kPi / 2.0f, 6.0f, 3.0f, 0.0f},
        {kPi, 3.0f, 0.0f, 3.0f},
        {3.0f * kPi / 2.0f, 0.0f, 3.0f, 6.0f},
    };
    for (const Case& c : cases) {
        const Gyrophare::Pulse p = Gyrophare::Brightness(c.phase, M);
        EXPECT_NEAR(p.red, c.red, 1e-4f) << c.phase;
        EXPECT_NEAR(p.white, c.white, 1e-4f) << c.phase;
        EXPECT_NEAR(p.blue, c.blue, 1e-4f) << c.phase;
    }
    // About 2.4 flashes a second: red is brightest again after 2 pi / 15 s.
    Gyrophare g;
    g.UpdateMe(kPi / 2.0f / 15.0f);
    EXPECT_NEAR(g.pulse.red, M, 1e-3f);
    g.UpdateMe(2.0f * kPi / 15.0f);
    EXPECT_NEAR(g.pulse.red, M, 1e-3f);
    EXPECT_NEAR(g.pulse.blue, 0.0f, 1e-3f);
}

// The lights button shows break0 while the lights are off and break1 while on, whichever of the
// car and the controls layer starts first.
TEST(GyroManageTest, ButtonPictureMatchesTheLightsAtStart) {
    for (bool carFirst : {false, true}) {
        LightsScene s({"siren/a"}, true, carFirst);
        EXPECT_FALSE(s.lights->isActive);
        EXPECT_EQ(s.gui->breakTexture, ManageGUI::kBreak0) << carFirst;
    }
}

// Two quick presses: on, then off, the siren following each time.
TEST(GyroManageTest, LightsButtonTogglesBeaconsSirenAndPicture) {
    LightsScene s({"siren/a", "siren/b"});
    EXPECT_FALSE(s.beacon->enabled());

    EXPECT_TRUE(s.lights->SetGyro());
    EXPECT_TRUE(s.beacon->enabled());
    EXPECT_TRUE(s.siren->playing);
    EXPECT_GE(s.siren->current, 0);
    EXPECT_LT(s.siren->current, 2);
    s.eng.frame(0.05);
    EXPECT_GT(s.beacon->pulse.red + s.beacon->pulse.white + s.beacon->pulse.blue, 0.0f);

    EXPECT_FALSE(s.lights->SetGyro());
    EXPECT_FALSE(s.beacon->enabled());
    EXPECT_FALSE(s.siren->playing);
    EXPECT_EQ(s.beacon->pulse.red, 0.0f);

    // A car reset forces them off and the picture back.
    s.lights->SetForceGyro(true);
    EXPECT_EQ(s.gui->breakTexture, ManageGUI::kBreak1);
    s.lights->SetForceGyro(false);
    EXPECT_EQ(s.gui->breakTexture, ManageGUI::kBreak0);
    EXPECT_FALSE(s.lights->isActive);
}

// An empty sound list or no siren at all: the lights still toggle and nothing is indexed.
TEST(GyroManageTest, LightsWorkWithoutSirenSounds) {
    for (bool withSiren : {true, false}) {
        LightsScene s({}, withSiren);
        EXPECT_TRUE(s.lights->SetGyro());
        EXPECT_TRUE(s.beacon->enabled());
        if (withSiren) {
            EXPECT_FALSE(s.siren->playing);
            EXPECT_EQ(s.siren->current, -1);
        }
        EXPECT_FALSE(s.lights->SetGyro());
    }
}

namespace {

// Every packaged police car switches its siren's sound with its lights.
TEST(PoliceLights, EveryPoliceCarSoundsItsSirenWithTheLights) {
    for (int n = 1; n <= 10; ++n) {
        Config = ConfigState{};
        engine::Engine eng;
        eng.scenes().add("t", [n](engine::Scene& s) { content::buildPoliceCar(s, n); });
        eng.scenes().load("t");
        eng.frame(1.0 / 60.0);
        auto* gyro = eng.scene()->findObjectOfType<GyroManage>();
        auto* siren = eng.scene()->findObjectOfType<Siren>();
        ASSERT_TRUE(gyro && siren) << "car " << n;
        auto* source = siren->object().getComponent<engine::audio::AudioSource>();
        ASSERT_NE(source, nullptr) << "car " << n;
        gyro->SetForceGyro(true);
        EXPECT_TRUE(siren->playing) << "car " << n;
        EXPECT_TRUE(source->isPlaying()) << "car " << n;
        gyro->SetForceGyro(false);
        EXPECT_FALSE(source->isPlaying()) << "car " << n;
    }
}

// On both kinds of light bar the red and the blue beacon take turns: at red's peak the red
// beacon's flare is at MaxBright and its glow on the street is red while the blue one is all but
// dark, and the other way round half a turn later. Off, no flare or glow is left on.
TEST(PoliceLights, BeaconsFlashTheirFlaresAndStreetGlowInTurn) {
    using engine::render::LensFlare;
    using engine::render::PointLight;
    for (int n : {1, 2}) {  // a full-width bar, two corner beacons
        Config = ConfigState{};
        engine::Engine eng;
        eng.scenes().add("t", [n](engine::Scene& s) { content::buildPoliceCar(s, n); });
        eng.scenes().load("t");
        eng.frame(1.0 / 60.0);
        auto* gyro = eng.scene()->findObjectOfType<GyroManage>();
        ASSERT_NE(gyro, nullptr);
        Gyrophare* redBeacon = gyro->gyro1.get();
        Gyrophare* blueBeacon = gyro->gyro2.get();
        ASSERT_TRUE(redBeacon && blueBeacon && redBeacon->red && blueBeacon->blue) << "car " << n;
        ASSERT_TRUE(redBeacon->glow && blueBeacon->glow && redBeacon->white) << "car " << n;
        EXPECT_EQ(eng.scene()->findObjectsOfType<LensFlare>().size(), 0u) << "off at start, car " << n;
        EXPECT_EQ(eng.scene()->findObjectsOfType<PointLight>().size(), 0u) << "off at start, car " << n;

        gyro->SetForceGyro(true);
        EXPECT_EQ(eng.scene()->findObjectsOfType<LensFlare>().size(), 4u) << "car " << n;
        auto glowSum = [](const Gyrophare* g) {
            const PointLight* l = g->glow.get();
            return (l->color.x + l->color.y + l->color.z) * l->intensity;
        };
        struct Phase {
            const char* name;
            float phase;
            Gyrophare* lit;
            Gyrophare* dark;
        };
        for (const Phase& p : {Phase{"red", kPi / 2.0f, redBeacon, blueBeacon},
                               Phase{"blue", 3.0f * kPi / 2.0f, blueBeacon, redBeacon}}) {
            for (Gyrophare* g : {redBeacon, blueBeacon}) {
                g->time = p.phase;
                g->UpdateMe(0.0f);
            }
            LensFlare* colourFlare = (p.lit == redBeacon ? p.lit->red : p.lit->blue).get();
            EXPECT_NEAR(colourFlare->brightness, p.lit->MaxBright, 1e-4f) << p.name << " car " << n;
            EXPECT_NEAR(p.lit->white->brightness, p.lit->MaxBright * 0.5f, 1e-4f) << p.name << " car " << n;
            const glm::vec3 c = p.lit->glow->color;
            const float own = p.lit == redBeacon ? c.x : c.z, other = p.lit == redBeacon ? c.z : c.x;
            EXPECT_GT(own, 2.0f * other) << p.name << " glow is its colour, car " << n;
            EXPECT_GT(glowSum(p.lit), 4.0f * glowSum(p.dark)) << p.name << " car " << n;
        }
        // The street glow moves with the car.
        const glm::vec3 before = redBeacon->glow->transform().position();
        gyro->object().transform().setPosition(gyro->object().transform().position() + glm::vec3(10, 0, 0));
        EXPECT_NEAR(redBeacon->glow->transform().position().x, before.x + 10.0f, 1e-3f);

        gyro->SetForceGyro(false);
        EXPECT_EQ(eng.scene()->findObjectsOfType<LensFlare>().size(), 0u) << "car " << n;
        EXPECT_EQ(eng.scene()->findObjectsOfType<PointLight>().size(), 0u) << "car " << n;
    }
    Config = ConfigState{};
}

}  // namespace
