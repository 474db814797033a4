#include "content/world/FreeFlightScene.h"

#include "content/cars/CarControls.h"
#include "content/cars/DriftHud.h"
#include "content/gui/DialogScene.h"
#include "content/world/CityCache.h"
#include "content/world/WorldMissions.h"
#include "content/world/WorldTraffic.h"
#include "content/world/WorldPhysics.h"
#include "content/world/WorldQuality.h"
#include "content/world/WorldRendering.h"

#include "game/car/TerrainSplat.h"
#include "game/drive/ManageGUI.h"

#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cstdlib>

namespace content::world {
namespace {

// What the player's car drives with in the city: the controls layer with its touch controls, the
// chase camera (seeing the city as the free-view camera does), and the terrain's splat layers for
// the car's terrain probe.
void addDrivingLayer(engine::Scene& scene, const CityData& data) {
    engine::Object& controls = scene.createObject(std::string(ManageGUI::kObjectName));
    controls.addComponent<ManageGUI>();
    buildTouchControls(scene, controls);
    buildDashboard(scene, controls, cityMapPicture());

    engine::Object& chase = buildChaseCamera(scene);
    buildSkidMarks(scene);
    if (engine::Object* view = scene.findIncludingInactive(kViewCameraName)) {
        auto* from = view->getComponent<engine::render::Camera>();
        auto* to = chase.getComponent<engine::render::Camera>();
        if (from && to) {
            // Depth only: the far camera has drawn the mountains behind the city already.
            to->clear = from->clear;
            to->cullingMask = from->cullingMask;
            to->layerCullDistances = from->layerCullDistances;
            to->farClip = from->farClip;
        }
    }

    if (engine::Object* terrain = scene.findIncludingInactive("Terrain")) {
        const auto& t = data.layout.terrain();
        auto& splat = terrain->addComponent<TerrainSplat>();
        splat.position = glm::vec3(-city::kHalfWorld, 0.0f, -city::kHalfWorld);
        splat.size = glm::vec3(city::kWorldSize, 1.0f, city::kWorldSize);
        splat.alphamapWidth = city::CityTerrain::kSplatCells;
        splat.alphamapHeight = city::CityTerrain::kSplatCells;
        splat.weights = t.splatWeights();
    }
}

}  // namespace

std::jthread prepareCityAhead(const engine::FileCache& cache) {
    useFileCache(cache);
    return std::jthread([] {
        if (const CityData* data = cityDataAhead()) prepareCityRenderersAhead(*data);
        cityMapPicture();
    });
}

void registerFreeFlightScene(engine::Engine& engine) {
    useFileCache(engine.cache());
    registerCourseAssets(engine);
    engine.scenes().add("FreeFlight", {
                                          // The city's data on stages of its own, the slow steps: the layout once per process, the
                                          // merged geometry once per visit (released when the scene is built).
                                          [](engine::Scene&) { cityLayout(); },
                                          [](engine::Scene&) { cityData(); },
                                          [](engine::Scene& scene) { addCityRenderers(scene, cityData()); },
                                          [](engine::Scene& scene) {
                                              addCityColliders(scene, cityData());
                                              addWaterAndLimits(scene, cityData());
                                          },
                                          [](engine::Scene& scene) {
                                              const CityData& data = cityData();
                                              addSkyAndViews(scene, data);
                                              addPropGroups(scene, data);
                                              addMissionSpots(scene, data);
                                              addBonusStars(scene, data);
                                              addTraffic(scene, data);
                                              // The screens, the drift HUD, the controls and the chase camera, before the car: its
                                              // layers find them when it is made.
                                              DialogScene::Build(scene);
                                              buildDriftHud(scene);
                                              addDrivingLayer(scene, data);
                                              // After the cameras, the dialogs and every marked prop: it finds them when created.
                                              addQualityManagement(scene, data);
                                              // Last: it makes the player's car, which lands on everything above.
                                              addStartUp(scene);
                                              // Looking at a course without running its mission: VANTORRA_COURSE=N lays out spot N's.
                                              if (const char* course = std::getenv("VANTORRA_COURSE")) {
                                                  scene.engine().assets().instantiate(scene, fmt::format("mission/M{}-prefab", std::atoi(course)));
                                              }
                                              // The scene has its own meshes and colliders now.
                                              releaseCityGeometry();
                                          },
                                      });
}

}  // namespace content::world
