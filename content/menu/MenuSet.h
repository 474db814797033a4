// The packaged asset "menu/Set": the lit showroom behind the main menu, with the player's chosen
// car ("car/Car" + Config.CAR, its body only) on a turntable that RotateYMenu turns. Carries the
// room's lighting. Registered unless content already packaged a set of that name. Deterministic.
#pragma once

#include <string_view>

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content {

class MenuSet {
public:
    static constexpr std::string_view kAsset = "menu/Set";
    static constexpr std::string_view kTurntable = "Turntable";
    static constexpr std::string_view kShownCar = "ShownCar";

    static void Register(engine::Engine& engine);
    static engine::Object& Build(engine::Scene& scene);
};

}  // namespace content
