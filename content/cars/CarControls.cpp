/*
 * Creates the scene objects the player drives with: touch controls, dashboard with map, chase
 * camera and skid marks. The touch controls must be built before the dashboard, which looks up the
 * map button among them and hangs the map on it; the mission spots must exist by then too.
 */
#include "content/cars/CarControls.h"

#include "content/cars/DriftHud.h"

#include "game/car/CameraMove.h"
#include "game/car/ControlSettings.h"
#include "game/car/GuiButton.h"
#include "game/car/GuiPad.h"
#include "game/car/GuiPadHorizontale.h"
#include "game/car/GuiPadVertical.h"
#include "game/car/GuiSteerWheel.h"
#include "game/car/CarPhysics.h"
#include "game/car/MyPlayerManager.h"
#include "game/drive/ToolBoard.h"
#include "game/core/Config.h"
#include "game/missions/StartMission.h"
#include "game/drive/MapGui.h"
#include "game/ui/ControlLayout.h"

#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/render/SkidMarks.h"
#include "engine/scene/Scene.h"

#include <string>

namespace content {

void buildTouchControls(engine::Scene& scene, engine::Object& guiControl) {
    auto make = [&](std::string_view name) -> engine::Object& { return scene.createObject(std::string(name), &guiControl); };
    make(ControlLayout::kLeftPad).addComponent<GuiPadVertical>();
    make(ControlLayout::kRightPad).addComponent<GuiPadHorizontale>();
    make(ControlLayout::kSteerPad).addComponent<GuiSteerWheel>();
    make(ControlLayout::kBreakButton).addComponent<GuiButton>();
    make(ControlLayout::kMapButton).addComponent<GuiButton>().extraHeight = 0.0f;
    make(ControlLayout::kCenterPad).addComponent<GuiPad>();
}

void buildDashboard(engine::Scene& scene, engine::Object& guiControl, engine::render::TexturePtr mapPicture) {
    auto& board = scene.createObject("ToolBoard", &guiControl).addComponent<ToolBoard>();
    // The player is looked up at each reading, so the board can be built before there is one and
    // shows 0 until a player with car physics exists.
    board.carSpeed = [] {
        MyPlayerManager* p = Config.MyPlayer.get();
        return p && p->carPhysics ? p->carPhysics->Speed : 0.0f;
    };
    // Without a map button there is no map, and the picture passed in goes unused.
    if (engine::Object* button = guiControl.findDescendant(ControlLayout::kMapButton)) {
        auto* map = button->getComponent<MapGui>();
        // A map already on the button is reused, but its spots are added again, so a second call
        // would list each mission twice.
        if (!map) map = &button->addComponent<MapGui>();
        map->mapPicture = std::move(mapPicture);
        map->wholeMapTop = kCoinCounterBottom + 8.0f;
        // The mission spots, built before the controls layer: they never move.
        if (engine::Object* missions = scene.findIncludingInactive("Missions")) {
            // The search above also finds a switched-off Missions object; children without a
            // StartMission are passed over.
            for (engine::Object* spot : missions->children()) {
                if (auto* start = spot->getComponent<StartMission>()) {
                    map->allLevelPositions.push_back({start->ID, spot->transform().position()});
                }
            }
        }
    }
}

engine::Object& buildChaseCamera(engine::Scene& scene) {
    engine::Object& cam = scene.createObject(CameraMove::kObjectName);
    auto& c = cam.addComponent<engine::render::Camera>();
    // Nothing further than 1500 units from the camera is drawn.
    c.farClip = 1500.0f;
    cam.addComponent<ControlSettings>();
    cam.addComponent<CameraMove>();
    // The player hears from behind the car: the cars' sounds fade and pan from here.
    cam.addComponent<engine::audio::AudioListener>();
    return cam;
}

engine::Object& buildSkidMarks(engine::Scene& scene) {
    engine::Object& o = scene.createObject("SkidMarks");
    o.addComponent<engine::render::SkidMarks>();
    return o;
}

}  // namespace content
