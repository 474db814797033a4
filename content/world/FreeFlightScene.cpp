#include "content/world/FreeFlightScene.h"

#include "content/cars/DriftHud.h"
#include "content/gui/DialogScene.h"
#include "content/world/CityCache.h"
#include "content/world/WorldMissions.h"
#include "content/world/WorldPhysics.h"
#include "content/world/WorldRendering.h"

#include "engine/app/Engine.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cstdlib>

namespace content::world {

void registerFreeFlightScene(engine::Engine& engine) {
    registerCourseAssets(engine);
    engine.scenes().add("FreeFlight", {
        // The city's data on stages of its own: the slow steps, done once per process.
        [](engine::Scene&) { cityLayout(); },
        [](engine::Scene&) { cityData(); },
        [](engine::Scene& scene) { addCityRenderers(scene, cityData()); },
        [](engine::Scene& scene) { addCityColliders(scene, cityData()); },
        [](engine::Scene& scene) {
            const CityData& data = cityData();
            addSkyAndViews(scene, data);
            addPropGroups(scene, data);
            addMissionSpots(scene, data);
            addBonusStars(scene, data);
            addTraffic(scene, data);
            // The screens and the drift HUD, before the car: its layers find them when it is made.
            DialogScene::Build(scene);
            buildDriftHud(scene);
            // Last: it makes the player's car, which lands on everything above.
            addStartUp(scene);
            // Looking at a course without running its mission: VANTORRA_COURSE=N lays out spot N's.
            if (const char* course = std::getenv("VANTORRA_COURSE")) {
                scene.engine().assets().instantiate(scene, fmt::format("mission/M{}-prefab", std::atoi(course)));
            }
        },
    });
}

}  // namespace content::world
