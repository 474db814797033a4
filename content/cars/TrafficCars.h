// The city's civilian traffic cars "traffic/Saloon" .. "traffic/Bus": for each model a full form
// (body in one draw, wheels, lamps) and a far form (one draw, a fraction of the triangles), body
// colours in turn, brake and indicator lamps, engine sound, crash smoke and sound, the vehicle
// controller for the near form and the traffic brain and driver. Tagged "TrafficCar".
#pragma once

#include "content/cars/CarBody.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content {

inline constexpr int kTrafficLayer = 12;

void registerTrafficCars(engine::Engine& engine);
// The asset names of every traffic model, in the order the spawner uses them.
const std::vector<std::string>& trafficCarAssets();
// Builds one car of a model (0-based, wrapping) with body colour `colour` (wrapping per model).
engine::Object& buildTrafficCar(engine::Scene& scene, int model, int colour);
// Triangles of a model's full body and far form (for the record and the tests).
struct TrafficCarTriangles {
    std::size_t full = 0, far = 0;
};
TrafficCarTriangles trafficCarTriangles(int model);
// A model's drawn shape (0-based, wrapping).
CarBodyShape trafficCarShape(int model);
// Makes the shared meshes of every model and colour now (the start does it on a thread of its own).
void makeTrafficCarForms();

}  // namespace content
