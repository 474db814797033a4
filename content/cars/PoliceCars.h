// The ten player police cars "car/Car1" .. "car/Car10": body, cabin, light bar with two beacons,
// wheels, colliders, the vehicle controller with each car's handling, and every component the
// driving scene puts on the player car. Also builds one car directly for tests and test grounds,
// and lends the garage models the same looks and wheel places.
#pragma once

#include "content/cars/BodyUnwrap.h"
#include "content/cars/CarBody.h"
#include "game/car/PaintedBody.h"

#include "engine/render/Material.h"
#include "engine/vehicle/VehicleDef.h"

#include <glm/vec3.hpp>

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content {

constexpr int kPoliceCarCount = 10;
// Tyre width along the axle, m: the city car's tyres and the garage's tyre models.
constexpr float kPoliceTyreWidth = 0.24f;

// m from the camera past which a police car shows its far form (a few hundred triangles, one draw).
constexpr float kPoliceFarForm = 45.0f;
// The far form's object under the car's looks.
constexpr const char* kFarFormName = "FarForm";

void registerPoliceCars(engine::Engine& engine);

// "car1".."car10": the CarInfoInGame.ID of car n (others read as 1).
const char* policeCarId(int n);
// What sets car n's handling apart from the preset it starts from.
struct PoliceCarHandling {
    float mass;          // kg
    float torque;        // x the preset's torque curve
    float rearGrip;      // x the preset's rear lateral curve
    float steerLockDeg;  // at rest
    float wheelBase;     // m
};
PoliceCarHandling policeCarHandling(int n);
// Car n's controller setup: the drift or road preset (per Config.MODE_DRIFT) shaped to the car.
// Wheels in the order front left, front right, rear left, rear right.
engine::vehicle::VehicleDef policeCarDef(int n);
// Car n's drawn shape: its side and plan profiles, from its size and body style.
CarBodyShape policeCarShape(int n);
// The box car n's body was before it was lofted (pictures painted then are laid out on it), and
// the box today's body is laid out on.
BodyBox policeCarBoxBody(int n);
BodyBox policeCarBodyBox(int n);
// Moves a picture painted on car n's box body onto today's body.
PaintedBody::LayoutRemap policeCarPaintFromBoxBody(int n);
// The drawn body of car n under parent, without wheels: the painted body, glass ("Cabin"), trim,
// lamps, the light bar and its two beacon lenses (unlit; the city car adds their flashing).
struct PoliceCarLook {
    engine::Object* body = nullptr;
    engine::Object* beacon1 = nullptr;  // red
    engine::Object* beacon2 = nullptr;  // blue
    engine::Object* far = nullptr;      // the far form, wheels and light bar included
    engine::render::MaterialPtr paint;  // the body's own material, the paintable one
    engine::render::MaterialPtr tailLamps, reverseLamps;
};
// farOnly: the far form alone, drawn at every distance (no body, beacons or lamps are made).
PoliceCarLook buildPoliceCarLook(engine::Scene& scene, engine::Object& parent, int n, bool farOnly = false);
// Makes car n's shared meshes and stock pictures now; a scene that builds the car meanwhile waits
// for them (the start calls it on a thread of its own).
void makePoliceCarLook(int n);
// Car n (1..10, others read as 1) at a pose; the handling preset follows Config.MODE_DRIFT.
engine::Object& buildPoliceCar(engine::Scene& scene, int n, const glm::vec3& position = glm::vec3(0.0f),
                               float headingDeg = 0.0f);
// Car n's looks alone, to be moved along a recording ("ghost/CarN", "replayCar/CarN"): no body,
// collider or controller. The replay car has wheels "Wheel0".."Wheel3" at rest, each with a "Hub"
// to lift and turn, its beacons and rear smoke; the ghost is the far form alone, see-through, in
// one draw, with no lights, smoke or moving wheels.
engine::Object& buildRecordedCar(engine::Scene& scene, int n, bool ghost);

}  // namespace content
