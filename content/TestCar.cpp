/*
 * Assembles a car for tests from a rigid body, two box colliders and a WheeledVehicle made from
 * the chosen preset, without any mesh. The wheel objects are named and placed from the vehicle's
 * own definition, so they are created after it.
 */
#include "content/TestCar.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

namespace content {

engine::Object& buildTestCar(engine::Scene& scene, const glm::vec3& position, float headingDeg,
                             engine::vehicle::VehiclePreset preset) {
    using namespace engine::physics;
    engine::Scene::Batch batch(scene);
    engine::Object& car = scene.createObject("PoliceCar");
    car.setTag("Player");
    car.transform().setPosition(position);
    car.transform().setEulerAngles({0.0f, headingDeg, 0.0f});
    // Low centre of mass: the body stays flat in a slide.
    auto& rb = car.addComponent<RigidBody>();
    rb.mass = 1400.0f;
    rb.centerOfMass = {0.0f, 0.38f, 0.0f};
    rb.angularDrag = 0.05f;
    // The boxes stack without a gap: this one spans y 0.4 to 1.2, the cabin 1.2 to 1.7.
    car.addComponent<Collider>(ColliderDef::box({1.8f, 0.8f, 4.3f}, {0.0f, 0.8f, 0.0f}));
    car.addComponent<Collider>(ColliderDef::box({1.5f, 0.5f, 2.2f}, {0.0f, 1.45f, -0.2f}));
    auto& vehicle = car.addComponent<engine::vehicle::WheeledVehicle>(engine::vehicle::VehiclePresets::make(preset));
    for (const auto& w : vehicle.def.wheels) {
        engine::Object& model = scene.createObject(w.name, &car);
        // Hangs the wheel below its attach point by the spring's rest length.
        model.transform().setLocalPosition(w.attach - glm::vec3(0.0f, w.restLength, 0.0f));
        scene.createObject("Rim", &model);
    }
    return car;
}

}  // namespace content
