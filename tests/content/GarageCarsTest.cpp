// The garage's catalogue: every model matches its city car (id, wheel places), the prices make a
// progression with a free car first, and each rating bar tells the truth about the car's handling
// as measured on a flat test ground.
#include "../engine/physics/PhysicsFixture.h"
#include "content/Content.h"
#include "content/cars/PoliceCars.h"
#include "content/garage/GarageCars.h"
#include "content/garage/GarageShopItems.h"
#include "game/car/CarInfoInGame.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/garage/CarInfo.h"

#include "engine/app/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using content::kPoliceCarCount;

TEST(GarageCars, EachModelIsItsCityCarWithMountsAndARecord) {
    engine::Engine eng;
    content::registerContent(eng);
    // Instantiating needs a scene to put the objects in; an empty one spares building the city.
    eng.scenes().add("empty", [](engine::Scene&) {});
    eng.scenes().load("empty");
    std::set<std::string> ids;
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        engine::Object* model = eng.assets().instantiate(*eng.scene(), PackagedAssets::carModel(n));
        engine::Object* city = eng.assets().instantiate(*eng.scene(), PackagedAssets::car(n));
        ASSERT_TRUE(model && city) << n;
        auto* info = model->getComponent<CarInfo>();
        auto* inGame = city->getComponent<CarInfoInGame>();
        ASSERT_TRUE(info && inGame) << n;
        EXPECT_EQ(info->ID, inGame->ID) << n << ": painted file and keys are shared";
        EXPECT_EQ(info->ID, "car" + std::to_string(n));
        // A set drops duplicates, so the size check after the loop fails if two cars share an ID.
        ids.insert(info->ID);
        EXPECT_FALSE(model->getComponentInChildren<engine::vehicle::WheeledVehicle>(true)) << n << ": no physics";

        engine::render::MeshRenderer* body = info->BodyRenderer.get();
        ASSERT_TRUE(body && body->material && info->MainTexture) << n;
        EXPECT_NE(body->material, info->MainTexture) << n << ": painting the body must not change the stock look";
        EXPECT_EQ(info->matIndex, 0);

        ASSERT_GE(info->wheels.size(), 4u) << n;
        // Mount positions in list order: 0 and 1 are the front pair, 2 and 3 the rear, odd ones on
        // the right. The checks below index this list directly, which the size assertion above
        // makes possible.
        std::vector<glm::vec3> at;
        for (size_t i = 0; i < info->wheels.size(); ++i) {
            engine::Object* w = info->wheel(i);
            ASSERT_TRUE(w) << n << " wheel " << i;
            at.push_back(w->transform().localPosition());
            ASSERT_FALSE(w->children().empty()) << n << " wheel " << i << ": a tyre is mounted";
            // A tyre is mirrored by a negative x scale on the mount's first child, so the tyre
            // must stay child 0 for this test to see it.
            const bool mirrored = w->children()[0]->transform().localScale().x < 0.0f;
            EXPECT_EQ(mirrored, CarInfo::isRightSide(*w)) << n << " wheel " << i << ": right-hand tyres are mirrored";
        }
        // Rear pair behind the front, right-hand mounts (1 and 3) at x > 0, as the garage reads them.
        EXPECT_LT(std::max(at[2].z, at[3].z), std::min(at[0].z, at[1].z)) << n;
        EXPECT_TRUE(CarInfo::isRightSide(*info->wheel(1)) && CarInfo::isRightSide(*info->wheel(3))) << n;
        EXPECT_FALSE(CarInfo::isRightSide(*info->wheel(0)) || CarInfo::isRightSide(*info->wheel(2))) << n;
        // The city car's wheels sit at the same places in its frame.
        auto* vehicle = city->getComponent<engine::vehicle::WheeledVehicle>();
        // A model may list more than four wheels, but only the first four are compared with the
        // city car. Height is left out: just x and z have to match.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(at[i].x, vehicle->def.wheels[i].attach.x, 1e-4f) << n << " wheel " << i;
            EXPECT_NEAR(at[i].z, vehicle->def.wheels[i].attach.z, 1e-4f) << n << " wheel " << i;
        }
        eng.scene()->destroy(*model);
        eng.scene()->destroy(*city);
        eng.frame(1.0 / 60);
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kPoliceCarCount));
}

// A tyre's outer face in the plane of the body's side shows as speckles where the two meet.
TEST(GarageCars, TyreFacesStandClearOfTheBodySides) {
    engine::Engine eng;
    content::registerContent(eng);
    eng.scenes().add("empty", [](engine::Scene&) {});
    eng.scenes().load("empty");
    // Half the width of a mesh that is centred on x = 0: its furthest vertex times the renderer's
    // own scale. Mirrored tyres have a negative x scale, hence the fabs; scales further up the
    // hierarchy are not counted.
    auto halfWidth = [](const engine::render::MeshRenderer& r) {
        float h = 0.0f;
        for (const glm::vec3& p : r.mesh->positions) h = std::max(h, std::fabs(p.x));
        return h * std::fabs(r.transform().localScale().x);
    };
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        engine::Object* model = eng.assets().instantiate(*eng.scene(), PackagedAssets::carModel(n));
        ASSERT_TRUE(model) << n;
        auto* info = model->getComponent<CarInfo>();
        ASSERT_TRUE(info && info->BodyRenderer.get()) << n;
        const float body = halfWidth(*info->BodyRenderer.get());
        for (size_t i = 0; i < info->wheels.size(); ++i) {
            engine::Object* w = info->wheel(i);
            ASSERT_TRUE(w && !w->children().empty()) << n;
            auto* tyre = w->children()[0]->getComponent<engine::render::MeshRenderer>();
            ASSERT_TRUE(tyre && tyre->mesh) << n;
            // Distance from the car's centre line to the tyre's outer face, the same for left and
            // right mounts because of the fabs. With a mount at x = -0.80 and a tyre half-width of
            // 0.12 it is 0.92; against a body side at 0.90 the gap of 0.02 passes, while a side at
            // 0.915 would fail. The face may stand inside or outside the body side.
            const float outer = std::fabs(w->transform().localPosition().x) + halfWidth(*tyre);
            EXPECT_GE(std::fabs(outer - body), 0.01f) << "car " << n << " wheel " << i << ": tyre face " << outer
                                                      << " m, body side " << body << " m";
        }
        eng.scene()->destroy(*model);
        eng.frame(1.0 / 60);
    }
}

TEST(GarageCars, PricesClimbFromAFreeCarWithOneOrTwoWaitingCars) {
    int waiting = 0;
    // Starts below zero so that the free first car passes the comparison. Equal neighbouring
    // prices pass too; only a drop fails.
    int previous = -1;
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        const content::garage::GarageCarEntry& e = content::garage::garageCarEntry(n);
        EXPECT_GE(e.price, previous) << n;
        previous = e.price;
        waiting += e.waitDays > 0;
        for (float r : {e.acc100, e.speed100, e.hand100}) EXPECT_TRUE(r > 0.0f && r <= 100.0f) << n;
    }
    const auto& first = content::garage::garageCarEntry(1);
    EXPECT_EQ(first.price, 0);
    EXPECT_EQ(first.waitDays, 0) << "a new player drives at once";
    EXPECT_TRUE(waiting == 1 || waiting == 2) << waiting;
    // The dearest car must be worth it: better on the bars than the free one.
    const auto& last = content::garage::garageCarEntry(kPoliceCarCount);
    EXPECT_GT(last.acc100 + last.speed100 + last.hand100, first.acc100 + first.speed100 + first.hand100);

    // Shop items: the first of each list free (the stored defaults must be owned), ids distinct.
    for (auto items : {content::garage::tireItems().size(), content::garage::smokeItems().size()}) EXPECT_GE(items, 6u);
    EXPECT_EQ(content::garage::tireItems()[0].CoinNeeded, 0);
    EXPECT_EQ(content::garage::smokeItems()[0].CoinNeeded, 0);
    EXPECT_EQ(content::garage::smokeItems()[0].SmokeColor, glm::vec4(1.0f)) << "white is the settings' default";
    // Sets drop repeated ids, so a set as large as its list means no id occurs twice.
    std::set<int> tireIds, smokeIds;
    for (const auto& t : content::garage::tireItems()) tireIds.insert(t.ID);
    for (const auto& s : content::garage::smokeItems()) smokeIds.insert(s.ID);
    EXPECT_EQ(tireIds.size(), content::garage::tireItems().size());
    EXPECT_EQ(smokeIds.size(), content::garage::smokeItems().size());
}

// Car n's controller on a flat ground, without the game's layer: the handling the ratings describe.
struct Measured {
    // Stays 0 when the car does not reach 100 km/h within the 20 s run.
    float zeroTo100 = 0.0f;  // s
    float speed20 = 0.0f;    // km/h after 20 s flat out
    float turnRate = 0.0f;   // deg/s of heading at 50 km/h, full lock
};

// Runs one car through three phases in a row, each starting from the state the last one left: 20 s
// at full throttle, 12 s to come down to 50 km/h, then full lock with 1 s to settle and 2 s
// measured. The times count a step as 0.02 s.
Measured measure(int n) {
    testphys::PhysicsFixture f;
    // The box is 2 m thick and centred at y = -1, so its top lies at y = 0. It reaches 2000 m each
    // way from the start: a car averaging 50 m/s covers 1000 m in the 20 s run.
    f.addStatic("Ground", engine::physics::ColliderDef::box({4000, 2, 4000}), {0, -1, 0});
    // Config is global. The flag is set before the handling and the vehicle definition are
    // fetched, and the whole state goes back to its defaults once the car is built, so that it
    // does not carry over into the drive or later tests.
    Config.MODE_DRIFT = true;
    const content::PoliceCarHandling h = content::policeCarHandling(n);
    engine::vehicle::WheeledVehicle* v = nullptr;
    engine::Object* car = nullptr;
    {
        // The inner braces end the batch before the car is driven. car and v are declared outside
        // them because the phases below still use both.
        engine::Scene::Batch batch(f.scene());
        car = &f.scene().createObject("Car");
        car->transform().setPosition({0.0f, 0.05f, 0.0f});
        auto& rb = car->addComponent<engine::physics::RigidBody>();
        rb.mass = h.mass;
        rb.centerOfMass = {0.0f, 0.38f, 0.0f};
        rb.drag = 0.05f;
        rb.angularDrag = 0.5f;
        car->addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({1.8f, 0.8f, 4.4f}, {0, 0.8f, 0}));
        v = &car->addComponent<engine::vehicle::WheeledVehicle>(content::policeCarDef(n));
    }
    Config = ConfigState{};
    Measured m;
    float t = 0.0f;
    v->setThrottle(1.0f);
    for (; t < 20.0f; t += 0.02f) {
        // The zero test keeps the first crossing only; without it each later step above 100 would
        // overwrite the time. The result is a multiple of the 0.02 s step.
        if (m.zeroTo100 == 0.0f && v->speedKmh() >= 100.0f) m.zeroTo100 = t;
        f.step();
    }
    m.speed20 = v->speedKmh();
    // Slow to 50 and hold it, then full lock: how fast the nose comes round.
    for (int i = 0; i < 600; ++i) {
        float err = 50.0f - v->speedKmh();
        // Throttle grows with the missing speed: at 45 km/h the error is 5 and the throttle 0.75,
        // and from about 43 km/h down it is full. Above 50 it is zero, and the brake joins only
        // beyond 54, so the two are not applied together and do not fight around the target.
        v->setThrottle(std::clamp(err * 0.15f, 0.0f, 1.0f));
        v->setBrake(err < -4.0f ? 1.0f : 0.0f);
        f.step();
    }
    auto heading = [&] {
        // Heading in degrees, 0 along +z and growing towards +x. It jumps from 180 to -180, which
        // the summing loop below has to undo.
        glm::vec3 fw = car->transform().forward();
        return std::atan2(fw.x, fw.z) * 57.29578f;
    };
    v->setSteer(1.0f);
    // These 50 steps let the car settle into the turn and are not measured; counting them would
    // mix the build-up of the turn into the rate.
    for (int i = 0; i < 50; ++i) {
        float err = 50.0f - v->speedKmh();
        v->setThrottle(std::clamp(err * 0.15f, 0.0f, 1.0f));
        f.step();
    }
    float total = 0.0f, last = heading();
    for (int i = 0; i < 100; ++i) {
        float err = 50.0f - v->speedKmh();
        v->setThrottle(std::clamp(err * 0.15f, 0.0f, 1.0f));
        f.step();
        float now = heading();
        float d = now - last;
        // Takes the short way round the jump: from 179 to -179 the raw difference is -358, which
        // becomes +2. This holds as long as the car turns less than 180 degrees in one step.
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        total += d;
        last = now;
    }
    // 100 steps of 0.02 s make 2 s, so a total of -90 degrees gives 45 deg/s. The sign only tells
    // the direction of the turn and is dropped.
    m.turnRate = std::fabs(total) / 2.0f;
    return m;
}

TEST(GarageCars, RatingsFollowTheMeasuredHandling) {
    std::vector<Measured> m;
    for (int n = 1; n <= kPoliceCarCount; ++n) m.push_back(measure(n));
    // Where two cars clearly differ on the road, the better one shows the longer bar.
    auto agrees = [](float measuredA, float measuredB, float gap, float ratingA, float ratingB) {
        // A difference smaller than gap passes whatever the bars say. With a gap of 1.5, speeds of
        // 180 and 181 need no order, but for 180 and 190 the first rating must not be the higher
        // one. Larger measured values have to mean better.
        return std::fabs(measuredA - measuredB) < gap || (measuredA > measuredB) == (ratingA > ratingB);
    };
    for (int a = 1; a <= kPoliceCarCount; ++a) {
        const Measured& ma = m[static_cast<size_t>(a - 1)];
        const auto& ea = content::garage::garageCarEntry(a);
        // Needed before the comparison below: a car that missed 100 km/h holds 0 and would
        // otherwise rank as the quickest of all.
        EXPECT_GT(ma.zeroTo100, 0.0f) << a << ": reaches 100 km/h";
        // Starting at a + 1 compares each pair once and no car with itself.
        for (int b = a + 1; b <= kPoliceCarCount; ++b) {
            const Measured& mb = m[static_cast<size_t>(b - 1)];
            const auto& eb = content::garage::garageCarEntry(b);
            // Less time is better, so the times are negated to fit the larger-is-better rule: 5 s
            // against 6 s becomes -5 > -6, and the first car must show the longer bar.
            EXPECT_TRUE(agrees(-ma.zeroTo100, -mb.zeroTo100, 0.1f, ea.acc100, eb.acc100))
                << "acceleration, car" << a << " " << ma.zeroTo100 << " s vs car" << b << " " << mb.zeroTo100 << " s";
            EXPECT_TRUE(agrees(ma.speed20, mb.speed20, 1.5f, ea.speed100, eb.speed100))
                << "speed, car" << a << " " << ma.speed20 << " vs car" << b << " " << mb.speed20;
            EXPECT_TRUE(agrees(ma.turnRate, mb.turnRate, 0.5f, ea.hand100, eb.hand100))
                << "handling, car" << a << " " << ma.turnRate << " vs car" << b << " " << mb.turnRate;
        }
    }
}

}  // namespace
