#include "content/garage/GarageCars.h"

#include "content/cars/BodyUnwrap.h"
#include "content/cars/PoliceCars.h"
#include "game/core/PackagedAssets.h"
#include "game/garage/CarInfo.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

#include <array>
#include <string>

namespace content::garage {
namespace {

// Ratings map each car's measured handling onto the bars (docs/garage.md): acceleration from its
// 0-100 km/h time, speed from its speed after 20 s flat out, handling from how fast its nose comes
// round at 50 km/h on full lock. Prices follow what the campaign pays: the first car is free, the
// second comes with the welcome bonus and the first win, the last two are after-campaign goals.
// Car 4 and car 8 wait 1 and 7 days instead, matching the "new car" reminders.
constexpr std::array<GarageCarEntry, kPoliceCarCount> kEntries{{
    {"城市巡逻车", 55, 57, 58, 0, 0},      // city patrol car
    {"夜巡轿车", 58, 60, 47, 2000, 0},     // night patrol sedan
    {"蓝色警车", 57, 62, 64, 4500, 0},     // blue police car
    {"重型警车", 51, 56, 70, 6000, 1},     // heavy patrol car
    {"黄色追击车", 64, 73, 53, 8000, 0},   // yellow pursuit car
    {"森林巡逻车", 53, 55, 59, 12000, 0},  // forest patrol car
    {"高速巡逻车", 54, 58, 60, 16000, 0},  // highway patrol car
    {"暗影拦截车", 62, 73, 64, 20000, 7},  // shadow interceptor
    {"特警厢车", 50, 54, 74, 22000, 0},    // special-forces van
    {"红色拦截车", 70, 75, 52, 30000, 0},  // red interceptor
}};

}  // namespace

const GarageCarEntry& garageCarEntry(int n) {
    return kEntries[static_cast<size_t>(n < 1 || n > kPoliceCarCount ? 0 : n - 1)];
}

engine::Object& buildGarageCar(engine::Scene& scene, int n) {
    if (n < 1 || n > kPoliceCarCount) n = 1;
    engine::Scene::Batch batch(scene);
    engine::Object& root = scene.createObject("Car" + std::to_string(n));
    const PoliceCarLook look = buildPoliceCarLook(scene, root, n);

    const GarageCarEntry& e = garageCarEntry(n);
    auto& info = root.addComponent<CarInfo>();
    info.ID = policeCarId(n);
    info.Name = e.name;
    info.Acc100 = e.acc100;
    info.Speed100 = e.speed100;
    info.Hand100 = e.hand100;
    auto* bodyRenderer = look.body->getComponent<engine::render::MeshRenderer>();
    info.BodyRenderer = bodyRenderer->handle<engine::render::MeshRenderer>();
    // The paint shop finds the touched point of the body texture through this collider.
    static std::shared_ptr<engine::physics::TriangleMesh> colliders[kPoliceCarCount];
    auto& shape = colliders[static_cast<size_t>(n - 1)];
    if (!shape) shape = paintCollider(*bodyRenderer->mesh, look.body->transform().localScale());
    look.body->addComponent<engine::physics::Collider>(engine::physics::ColliderDef::triangleMesh(shape));
    info.matIndex = 0;
    info.paintFromBoxLayout = policeCarPaintFromBoxBody(n);
    // A copy: the paint shop and painted files change the body's own material, never the stock one.
    info.MainTexture = std::make_shared<engine::render::Material>(*look.paint);
    info.defaultColor = look.paint->color;
    info.StarToUnlock = e.price;
    info.TimeToUnlock = e.waitDays > 0;
    info.TimeToUnlockDay = e.waitDays > 0 ? e.waitDays : 1;

    // Wheel mounts where the city car's wheels sit, at tyre-radius height so the model stands on
    // its tyres at y = 0; each with the stock tyre the way the garage mounts one (right-hand
    // copies mirrored).
    const std::string stockTyre = PackagedAssets::tire(0);
    for (const auto& w : policeCarDef(n).wheels) {
        engine::Object& mount = scene.createObject(w.name, &root);
        mount.transform().setLocalPosition({w.attach.x, w.radius, w.attach.z});
        if (engine::Object* tyre = scene.engine().assets().instantiate(scene, stockTyre)) {
            tyre->setParent(&mount, false);
            if (CarInfo::isRightSide(mount)) tyre->transform().setLocalScale({-1.0f, 1.0f, 1.0f});
        }
        info.wheels.push_back(mount.handle());
    }
    return root;
}

void registerGarageCars(engine::Engine& engine) {
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        engine.assets().add(PackagedAssets::carModel(n), [n](engine::Scene& scene) -> engine::Object& {
            return buildGarageCar(scene, n);
        });
    }
}

}  // namespace content::garage
