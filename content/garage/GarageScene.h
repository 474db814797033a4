// The garage scene "Garage": start-up, the showroom set, "Main Camera" with the garage controller
// (CamGarage) and its music, the panels it switches, the page dots, the shop lists, the camera
// stops and smoke emitters of the set, and the toast. The cars come from their packaged models.
#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content::garage {

class GarageScene {
public:
    static constexpr const char* kName = "Garage";
    static void Register(engine::Engine& engine);
    static void Build(engine::Scene& scene);
};

}  // namespace content::garage
