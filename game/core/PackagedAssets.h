// Names of the packaged assets the game makes by number: the player cars, garage models, tyres,
// reflection cubes and track sceneries. Each family's prefix is spelt here once.
// Content registers under these names; the game instantiates them.
#pragma once

#include <string>
#include <string_view>

struct PackagedAssets {
    static constexpr std::string_view kCar = "car/Car";
    static constexpr std::string_view kCarModel = "carModel/Car";
    static constexpr std::string_view kGhostCar = "ghost/Car";       // see-through, nothing but its looks
    static constexpr std::string_view kReplayCar = "replayCar/Car";  // its looks, lights and smoke
    static constexpr std::string_view kTire = "tire/Tire";
    static constexpr std::string_view kCubeRenderer = "renderer/cuberenderer";
    static constexpr std::string_view kMainGui = "MainGui";

    static std::string car(int n) { return numbered(kCar, n); }
    static std::string carModel(int n) { return numbered(kCarModel, n); }
    static std::string ghostCar(int n) { return numbered(kGhostCar, n); }
    static std::string replayCar(int n) { return numbered(kReplayCar, n); }
    static std::string tire(int n) { return numbered(kTire, n); }
    static std::string cubeRenderer(int n) { return numbered(kCubeRenderer, n); }
    static std::string missionPrefab(int spotId) { return "mission/M" + std::to_string(spotId) + "-prefab"; }

    static std::string numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }
};
