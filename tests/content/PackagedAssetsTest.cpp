// Every packaged asset the game asks for by name is registered and builds without a fault.
#include "content/Content.h"
#include "content/assets/PackagedAssets.h"
#include "engine/app/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/car/ReflectionCube.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

// Instantiates packaged assets by name in a fresh engine whose one scene starts empty. The fixture
// registers the content and loads that scene before a test body looks up a name. One test walks a
// list of names, running a frame after each build and after each destroy; the other looks inside
// the wheel sets and reflection styles for the mesh, material and cube.
struct AssetsFixture : testing::Test {
    engine::Engine eng;
    void SetUp() override {
        content::registerContent(eng);
        eng.scenes().add("empty", [](engine::Scene&) {});
        eng.scenes().load("empty");
    }
};

TEST_F(AssetsFixture, EveryNamedAssetIsPackagedAndBuilds) {
    std::vector<std::string> names = {"ClicButton", "IASController", "Admob", "Analytics", "Fade", "Achievement"};
    for (int n = 1; n <= 10; ++n) names.push_back(fmt::format("car/Car{}", n));
    for (int n = 1; n <= 10; ++n) names.push_back(fmt::format("carModel/Car{}", n));
    names.insert(names.end(), {"garage/GarageSet", "menu/MenuSet"});
    // Wheel sets and reflection styles count from 0, cars and missions from 1: a count of 3 would
    // ask for Tire0 to Tire2.
    for (int n = 0; n < content::kWheelSetCount; ++n) names.push_back(fmt::format("tire/Tire{}", n));
    for (int n = 0; n < content::kReflectionStyleCount; ++n) names.push_back(fmt::format("renderer/cuberenderer{}", n));
    for (int n = 1; n <= 8; ++n) names.push_back(fmt::format("mission/M{}-prefab", n));
    for (const std::string& name : names) {
        // A missing name ends the test here, so the names after it go unchecked in that run.
        ASSERT_TRUE(eng.assets().has(name)) << name;
        engine::Object* o = eng.assets().instantiate(*eng.scene(), name);
        ASSERT_NE(o, nullptr) << name;
        eng.frame(1.0 / 60);
        // Looked at only after a frame has run, so an asset that gets itself destroyed during its
        // first frame fails too.
        EXPECT_FALSE(o->destroyed()) << name;
        eng.scene()->destroy(*o);
        eng.frame(1.0 / 60);
    }
}

TEST_F(AssetsFixture, WheelSetsAndReflectionStylesCarryWhatTheCarTakes) {
    for (int n = 0; n < content::kWheelSetCount; ++n) {
        engine::Object* o = eng.assets().instantiate(*eng.scene(), fmt::format("tire/Tire{}", n));
        auto* r = o->getComponent<engine::render::MeshRenderer>();
        ASSERT_TRUE(r && r->mesh && r->material) << n;
        EXPECT_GT(r->mesh->indices.size(), 100u) << n;
        // Mirroring reverses the triangles' winding, so under back-face culling a one-sided copy
        // would lose its outer faces.
        EXPECT_TRUE(r->material->doubleSided) << n << ": right-hand copies are mirrored";
    }
    for (int n = 0; n < content::kReflectionStyleCount; ++n) {
        engine::Object* o = eng.assets().instantiate(*eng.scene(), fmt::format("renderer/cuberenderer{}", n));
        auto* c = o->getComponent<ReflectionCube>();
        ASSERT_TRUE(c && c->cube) << n;
        // The sky above differs from the ground below in every style.
        const auto& top = c->cube->face(2);
        const auto& bottom = c->cube->face(3);
        glm::vec4 a = top.getPixel(top.width() / 2, top.height() / 2);
        glm::vec4 b = bottom.getPixel(bottom.width() / 2, bottom.height() / 2);
        // Distance over RGB with alpha left out: a gap of 0.05 in every channel gives about 0.087
        // and fails, 0.06 gives about 0.104 and passes.
        EXPECT_GT(glm::length(glm::vec3(a - b)), 0.1f) << n;
    }
}

}  // namespace
