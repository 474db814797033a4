// The ten garage models "carModel/Car1".."carModel/Car10": the city cars' bodies on stock wheels,
// without physics, each with its CarInfo (id, name, ratings, price or waiting period, body
// renderer, wheel mounts). The table of those values is the garage's catalogue.
#pragma once

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content::garage {

// One car's catalogue values as the model carries them.
struct GarageCarEntry {
    const char* name;
    float acc100, speed100, hand100;  // ratings, from the car's measured handling
    int price;                        // coins (shown even for a waiting car; 0 is free)
    int waitDays;                     // > 0: unlocks by itself after that many days instead
};

const GarageCarEntry& garageCarEntry(int n);
void registerGarageCars(engine::Engine& engine);
// Car model n (1..10, others read as 1) as a fresh root named "Car" + n.
engine::Object& buildGarageCar(engine::Scene& scene, int n);

}  // namespace content::garage
