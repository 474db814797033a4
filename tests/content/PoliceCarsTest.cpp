// The police cars' far form as the player sees it: past the switching distance the car is one draw
// of a few hundred triangles (the light bar included) and its wheels the mounted set's own far
// forms, which roll and steer; just either side of the switch it covers the same pixels in the
// same colours, so the change does not pop. The ghost is the far form alone, see-through.
#include "content/Content.h"
#include "content/assets/PackagedAssets.h"
#include "content/cars/PoliceCars.h"

#include "game/car/CarPhysics.h"
#include "game/car/Ombre.h"
#include "game/car/PlayerMove.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/PackagedAssets.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace {

using content::kPoliceCarCount;
using content::kPoliceFarForm;

// One police car on a plain ground, a narrow camera on it from a chosen distance against a flat
// background, 320x180.
struct CarView {
    engine::Engine eng{[] {
        engine::EngineDef d;
        d.screenWidth = 320;
        d.screenHeight = 180;
        return d;
    }()};
    engine::render::Renderer* renderer = nullptr;
    engine::Object* camera = nullptr;
    engine::Object* car = nullptr;

    explicit CarView(int n, int wheelSet = 0) {
        engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
        engine::physics::installPhysics(eng);
        content::registerContent(eng);
        SettingsKeys::tire.write(eng.store(), wheelSet);  // the set chosen in the garage
        auto r = std::make_unique<engine::render::Renderer>();
        if (!r->ok()) return;
        renderer = &eng.addModule(std::move(r));
        eng.scenes().add("car", [this, n](engine::Scene& s) {
            engine::Scene::Batch batch(s);
            auto& light = s.createObject("Sun").addComponent<engine::render::SceneLighting>();
            light.def.fog = false;
            engine::Object& g = s.createObject("Ground");
            g.setStatic(true);
            g.transform().setPosition({0, -1, 0});
            g.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({400, 2, 400}));
            car = &content::buildPoliceCar(s, n, {0.0f, 0.05f, 0.0f}, 20.0f);
            camera = &s.createObject("Camera");
            auto& c = camera->addComponent<engine::render::Camera>();
            c.fieldOfView = 5.0f;
            c.clear = engine::render::CameraClear::SolidColor;
            c.backgroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
        });
        eng.scenes().load("car");
        for (int i = 0; i < 20; ++i) eng.frame(1.0 / 60.0);  // on its wheels, the tyre set mounted
        // The blob shadow is a draw of its own, batched with every other car's: not the car's.
        if (engine::Object* plane = car->findDescendant(Ombre::kPlane)) plane->setActive(false);
    }
    // The picture from `distance` m off the car's middle, in the direction `towards` (car frame
    // as placed: ahead is about +z).
    engine::render::TexturePtr from(float distance, const glm::vec3& towards) {
        const glm::vec3 middle = car->transform().position() + glm::vec3(0.0f, 0.8f, 0.0f);
        camera->transform().setPosition(middle + glm::normalize(towards) * distance);
        camera->transform().lookAt(middle);
        eng.frame(1.0 / 60.0);
        return renderer->readFrame();
    }
};

// The car's pixels (all but the green background): how many, and their mean colour.
struct Coverage {
    int pixels = 0;
    glm::vec3 mean{0.0f};
};
Coverage coverage(const engine::render::Texture& t) {
    Coverage c;
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const glm::vec4 p = t.getPixel(x, y);
            if (p.y > 0.9f && p.x < 0.1f && p.z < 0.1f) continue;
            ++c.pixels;
            c.mean += glm::vec3(p);
        }
    }
    if (c.pixels > 0) c.mean /= static_cast<float>(c.pixels);
    return c;
}

TEST(PoliceCars, PastTheSwitchACarIsFiveLightDrawsAndLooksTheSameEitherSideOfIt) {
    struct View {
        const char* name;
        glm::vec3 towards;
    };
    const View views[] = {{"ahead and to the right", {0.8f, 0.25f, 0.55f}}, {"from the front", {0.34f, 0.2f, 0.94f}}};
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        CarView v(n);
        if (!v.renderer) GTEST_SKIP() << "no offscreen GL on this machine";
        for (const View& view : views) {
            const std::string what = "car " + std::to_string(n) + " " + view.name;
            const Coverage near = coverage(*v.from(kPoliceFarForm - 0.5f, view.towards));
            const int nearDraws = v.renderer->stats().drawCalls;
            const Coverage far = coverage(*v.from(kPoliceFarForm + 0.5f, view.towards));
            EXPECT_EQ(v.renderer->stats().drawCalls, 5) << what << ": the far form and four far wheels, nothing else";
            EXPECT_LE(v.renderer->stats().triangles, 400) << what << ": wheels included";
            EXPECT_GT(nearDraws, 5) << what << ": the near form is drawn nearer than the switch";
            ASSERT_GT(near.pixels, 500) << what << ": the car fills the view";
            EXPECT_NEAR(static_cast<float>(far.pixels) / static_cast<float>(near.pixels), 1.0f, 0.06f) << what << ": the outline jumps";
            EXPECT_LT(glm::length(far.mean - near.mean), 0.05f)
                << what << ": the colour jumps, near " << near.mean.x << " " << near.mean.y << " " << near.mean.z << ", far "
                << far.mean.x << " " << far.mean.y << " " << far.mean.z;
        }
    }
}

// Every triangle of the far form faces the way its normals say: a part wound inside out vanishes
// under back-face culling.
TEST(PoliceCars, TheFarFormFacesOutwards) {
    engine::Engine eng;
    content::registerContent(eng);
    eng.scenes().add("empty", [](engine::Scene&) {});
    eng.scenes().load("empty");
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        engine::Object* car = eng.assets().instantiate(*eng.scene(), PackagedAssets::car(n));
        ASSERT_TRUE(car) << n;
        engine::Object* far = car->findDescendant(content::kFarFormName);
        ASSERT_TRUE(far) << n;
        const engine::render::Mesh& m = *far->getComponent<engine::render::MeshRenderer>()->mesh;
        int inward = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            const glm::vec3 facing = glm::cross(b - a, c - a);
            const glm::vec3 normal = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            inward += glm::dot(facing, normal) <= 0.0f;
        }
        EXPECT_EQ(inward, 0) << "car " << n;
        eng.scene()->destroy(*car);
        eng.frame(1.0 / 60);
    }
    for (int set = 0; set < content::kWheelSetCount; ++set) {
        engine::Object* tyre = eng.assets().instantiate(*eng.scene(), PackagedAssets::tire(set));
        engine::Object* far = tyre ? tyre->findDescendant(content::kFarWheelName) : nullptr;
        ASSERT_TRUE(far) << "wheel set " << set;
        const engine::render::Mesh& m = *far->getComponent<engine::render::MeshRenderer>()->mesh;
        EXPECT_LE(m.triangleCount(), 20u) << "wheel set " << set;
        int inward = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            inward += glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]) <= 0.0f;
        }
        EXPECT_EQ(inward, 0) << "wheel set " << set;
    }
}

// Past the switch a driven car's wheels still roll and steer, and show the set the player chose:
// around each front wheel the far picture keeps the near one's colours, and two sets differ.
TEST(PoliceCars, FarWheelsRollSteerAndShowTheMountedSet) {
    glm::vec3 wheelColour[2];
    const int sets[2] = {1, 2};  // chrome, black sport
    for (int k = 0; k < 2; ++k) {
        Config = ConfigState{};
        CarView v(3, sets[k]);
        if (!v.renderer) GTEST_SKIP() << "no offscreen GL on this machine";
        auto* vehicle = v.car->getComponent<engine::vehicle::WheeledVehicle>();
        ASSERT_NE(vehicle, nullptr);
        engine::Object* wheel = v.car->findDescendant(vehicle->def.wheels[0].name);
        ASSERT_TRUE(wheel);
        engine::Object* farWheel = wheel->findDescendant(content::kFarWheelName);
        ASSERT_TRUE(farWheel) << "the far wheel rides on the wheel the car turns";
        // From the car's left, level with the wheel: the mean colour over the wheel's disc.
        auto discColour = [&](float distance) {
            const glm::vec3 side = -(v.car->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f));
            const auto picture = v.from(distance, side + glm::vec3(0.0f, 0.1f, 0.0f));
            const auto* cam = v.camera->getComponent<engine::render::Camera>();
            const glm::vec3 at = cam->worldToScreenPoint(wheel->transform().position());
            const glm::vec3 rim = cam->worldToScreenPoint(wheel->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f));
            const int r = static_cast<int>(std::fabs(rim.y - at.y)), cx = static_cast<int>(at.x), cy = picture->height() - 1 - static_cast<int>(at.y);
            glm::vec3 sum(0.0f);
            int count = 0;
            for (int y = -r; y <= r; ++y) {
                for (int x = -r; x <= r; ++x) {
                    if (x * x + y * y > r * r) continue;
                    sum += glm::vec3(picture->getPixel(cx + x, cy + y));
                    ++count;
                }
            }
            return sum / static_cast<float>(std::max(count, 1));
        };
        const glm::vec3 near = discColour(kPoliceFarForm - 0.5f), far = discColour(kPoliceFarForm + 0.5f);
        EXPECT_LT(glm::length(far - near), 0.08f) << "wheel set " << sets[k] << ": near " << near.x << " " << near.y << " " << near.z
                                                  << ", far " << far.x << " " << far.y << " " << far.z;
        wheelColour[k] = far;
        // Driven with the wheel to the right: the far wheel turns about its axle and steers.
        if (auto* move = v.car->getComponent<PlayerMove>()) move->setEnabled(false);
        auto* physics = v.car->getComponent<CarPhysics>();
        ASSERT_NE(physics, nullptr);
        physics->InputBreak(0.0f);
        const glm::quat before = farWheel->transform().rotation();
        for (int i = 0; i < 40; ++i) {
            physics->InputMotor(1.0f);
            physics->InputSteer(1.0f);
            v.eng.frame(1.0 / 60.0);
        }
        const glm::quat body = v.car->transform().rotation();
        const glm::vec3 axle = glm::inverse(body) * (farWheel->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f));
        EXPECT_GT(std::fabs(axle.z), std::sin(glm::radians(8.0f))) << "wheel set " << sets[k] << ": the front wheel steers";
        const glm::vec3 up0 = glm::inverse(body) * (before * glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 up1 = glm::inverse(body) * (farWheel->transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_LT(glm::dot(up0, up1), std::cos(glm::radians(20.0f))) << "wheel set " << sets[k] << ": the wheel rolls";
    }
    EXPECT_GT(glm::length(wheelColour[0] - wheelColour[1]), 0.1f) << "chrome and black rims look alike from afar";
    Config = ConfigState{};
}

// The ghost costs one see-through draw and never shares a material with the player's car.
TEST(PoliceCars, TheGhostIsTheFarFormAloneSeeThrough) {
    engine::Engine eng;
    content::registerContent(eng);
    eng.scenes().add("empty", [](engine::Scene&) {});
    eng.scenes().load("empty");
    engine::Object* car = eng.assets().instantiate(*eng.scene(), PackagedAssets::car(3));
    engine::Object* ghost = eng.assets().instantiate(*eng.scene(), PackagedAssets::ghostCar(3));
    ASSERT_TRUE(car && ghost);
    const auto renderers = ghost->getComponentsInChildren<engine::render::MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 1u);
    const engine::render::MeshRenderer& r = *renderers[0];
    EXPECT_TRUE(r.material->transparent);
    EXPECT_LT(r.material->color.w, 0.6f);
    EXPECT_EQ(r.drawFrom, 0.0f) << "the ghost shows at every distance";
    EXPECT_LE(r.mesh->triangleCount(), 400u);
    for (const engine::render::MeshRenderer* own : car->getComponentsInChildren<engine::render::MeshRenderer>(true)) {
        EXPECT_NE(own->material, r.material);
    }
}

}  // namespace
