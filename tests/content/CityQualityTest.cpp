/*
 * Boots the whole game headlessly on the free-flight scene and checks what the city put into it,
 * then drives it by fixed steps to see the parts act. Each test makes its own engine through one
 * helper, finds objects by name and reads their components. Config is global and outlives an
 * engine, so the helper resets it before loading. Pointers taken from the scene are good only
 * while that test's engine lives.
 */
#include "content/Content.h"
#include "content/world/CityCache.h"

#include "game/car/CarPhysics.h"
#include "game/car/Ombre.h"
#include "game/car/WaterExcept.h"
#include "game/car/WaterTop.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/drive/PauseGui.h"
#include "game/world/DistanceObject.h"
#include "game/drive/Fps.h"
#include "game/world/ManageLimit.h"
#include "game/world/ManageObject.h"
#include "game/world/ManageQuality.h"
#include "game/world/RepousseLimite.h"

#include "engine/app/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Physics and content are installed before the scene is loaded, and one fixed step is run so that
// callers see a scene that has already ticked. The caller owns the engine.
std::unique_ptr<engine::Engine> city() {
    Config = ConfigState{};
    Config.DEBUG = false;
    auto eng = std::make_unique<engine::Engine>();
    engine::physics::installPhysics(*eng);
    content::registerContent(*eng);
    eng->scenes().load("FreeFlight");
    eng->frame(engine::Time::kFixedDt);
    return eng;
}

}  // namespace

// What the city hands the quality and water components: "Fps" with its three, the level on the
// chase and free-view cameras, the water volumes with their zones, and edge volumes pushing inward.
TEST(CityQuality, TheCityCarriesItsQualityBoundaryAndWaterComponents) {
    auto eng = city();
    engine::Scene& s = *eng->scene();
    engine::Object* fps = s.find("Fps");
    ASSERT_NE(fps, nullptr);
    EXPECT_NE(fps->getComponent<ManageQuality>(), nullptr);
    EXPECT_NE(fps->getComponent<ManageObject>(), nullptr);
    EXPECT_NE(fps->getComponent<Fps>(), nullptr);
    EXPECT_FALSE(fps->getComponent<ManageObject>()->allMission.empty()) << "the spots' pushable props are marked";
    // Tree and prop cells are switched from where they stand: each sits at the middle of what it draws.
    const auto& cells = fps->getComponent<ManageObject>()->allObjects;
    // Also keeps the loop below from passing on an empty list.
    EXPECT_GT(cells.size(), 100u);
    for (const auto& h : cells) {
        engine::Object& o = h.get()->object();
        const glm::vec3 mid = o.getComponent<engine::render::MeshRenderer>()->worldBounds().center();
        // The offset is the sum of the x and z distances, with height ignored: 60 and 70 give 130
        // and pass, 80 and 70 give 150 and fail.
        EXPECT_LE(std::abs(mid.x - o.transform().position().x) + std::abs(mid.z - o.transform().position().z), 140.0f) << o.name();
    }
    // The lookup includes inactive objects, so a camera that is switched off is still checked.
    for (const char* cam : {"Main Camera", "ViewCamera"}) {
        EXPECT_FLOAT_EQ(s.findIncludingInactive(cam)->getComponent<engine::render::Camera>()->farClip, 800.0f) << cam;
    }
    EXPECT_FLOAT_EQ(Config.ObjectDistance, 500.0f);
    // The pause screen's slider applies its level to the city and stores it.
    auto* pause = s.findIncludingInactive("PauseBox")->getComponent<PauseGui>();
    ASSERT_NE(pause, nullptr);
    pause->onClick_Quality(1.0f);
    EXPECT_FLOAT_EQ(s.findIncludingInactive("Main Camera")->getComponent<engine::render::Camera>()->farClip, 1300.0f);
    EXPECT_EQ(SettingsKeys::quality.read(eng->store()), 1);
    // Going back to the middle shows the level can be lowered again, and gives the same 800 the
    // cameras had after loading.
    pause->onClick_Quality(0.5f);
    EXPECT_FLOAT_EQ(s.findIncludingInactive("Main Camera")->getComponent<engine::render::Camera>()->farClip, 800.0f);

    int waters = 0;
    for (engine::Object* v : s.find("WaterVolumes")->children()) {
        ++waters;
        auto* top = v->getComponent<WaterTop>();
        ASSERT_NE(top, nullptr) << v->name();
        ASSERT_NE(top->myTunnel.get(), nullptr) << v->name();
        // Compares addresses, so the zone must be this volume's own child and not one belonging to
        // another volume.
        EXPECT_EQ(&top->myTunnel.get()->object(), v->child("WaterExcept")) << v->name();
    }
    // Without this, a city with no water volumes would pass the loop unchecked.
    EXPECT_GT(waters, 0);

    const auto& boundary = content::world::cityLayout().boundary;
    ASSERT_EQ(boundary.size(), 4u);
    for (std::size_t k = 0; k < boundary.size(); ++k) {
        // Object names count from 1 while the layout counts from 0, so boundary[0] belongs to
        // RepousseLimite1.
        auto* push = s.find("Limits")->child("RepousseLimite" + std::to_string(k + 1))->getComponent<RepousseLimite>();
        ASSERT_NE(push, nullptr) << k;
        const glm::vec3 c = boundary[k].box.centre;
        // The dot product of push direction and box centre is negative when the push points back
        // towards the world origin. A centre at x = 1300 with a push of -1 along x gives -1300.
        EXPECT_LT(push->X * c.x + push->Z * c.z, 0.0f) << "volume " << k + 1 << " pushes inward";
        EXPECT_GT(push->force, 0.0f) << k;
    }
    auto* limit = s.find("Limits")->getComponent<ManageLimit>();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->limit.get(), s.findIncludingInactive("Limit"));
    // The first pulse put the wall right for where the car stands.
    eng->frame(engine::Time::kFixedDt);
    const glm::vec3 at = s.find("Player")->transform().position();
    // Either axis alone is enough to show the wall, and the comparison is strict: at exactly 1250
    // it stays hidden.
    EXPECT_EQ(s.findIncludingInactive("Limit")->activeSelf(), std::abs(at.x) > 1250.0f || std::abs(at.z) > 1250.0f)
        << at.x << "," << at.z;
}

// The car dropped under the harbour's surface ends the ride through the water volume.
TEST(CityQuality, CarUnderTheHarbourSurfaceFailsInWater) {
    auto eng = city();
    engine::Scene& s = *eng->scene();
    engine::Object* car = s.find("Player");
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->getComponent<Ombre>(), nullptr);
    const auto& water = content::world::cityLayout().water;
    // Both lists must have an entry before the first volume of the first water is indexed.
    ASSERT_FALSE(water.empty());
    ASSERT_FALSE(water[0].volumes.empty());
    const glm::vec3 c = water[0].volumes[0].centre;
    Config.Step = ConfigState::stepInGameButNotReady;
    // Placed at the middle of the volume in plan and 2.5 units below the surface, so the car
    // starts well under water.
    car->transform().setPosition({c.x, water[0].surfaceY - 2.5f, c.z});
    // Several steps give the physics and the components time to notice the contact and end the
    // ride.
    for (int i = 0; i < 10; ++i) eng->frame(engine::Time::kFixedDt);
    EXPECT_EQ(Config.failedExplication, CarPhysics::kTextWater);
    // Puts the global state back so the failure text and step do not reach later tests.
    Config = ConfigState{};
}
