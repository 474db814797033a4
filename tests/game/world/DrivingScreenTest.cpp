#include "game/drive/ToolBoard.h"
#include "game/core/Config.h"
#include "game/core/ScreenMetrics.h"
#include "game/drive/ManageGUI.h"
#include "game/drive/MapGui.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

engine::EngineDef screenOf(int w, int h, float dpi) {
    engine::EngineDef def;
    def.screenWidth = w;
    def.screenHeight = h;
    def.screenDpi = dpi;
    return def;
}

}  // namespace

// Put together in a scene, the parts agree: the mini-map is drawn exactly over the map button's
// touch square, the dashboard hangs under the pause button, the controls container is the
// controls layer's object, and a left-hand change re-places the pads at once.
TEST(DrivingScreenTest, MapAndDashboardFollowTheControlsLayer) {
    for (bool leftHand : {false, true}) {
        Config = ConfigState{};
        Config.leftHand = leftHand;
        Config.PadMode = 1;
        engine::Engine eng(screenOf(2400, 1080, 400.0f));
        ScreenMetrics::compute(2400, 1080, 400.0f).applyToConfig();
        eng.scenes().add("FreeFlight", [](engine::Scene& s) {
            s.createObject(std::string(ManageGUI::kObjectName)).addComponent<ManageGUI>();
            s.createObject(std::string(MapGui::kObjectName)).addComponent<MapGui>();
            s.createObject("Dashboard").addComponent<ToolBoard>();
            s.createObject("Player").transform().setPositionAndRotation({340.0f, 0.0f, -170.0f},
                                                                        engine::quat::euler(0.0f, 90.0f, 0.0f));
        });
        eng.scenes().load("FreeFlight");
        eng.frame(1.0 / 60.0);
        engine::Scene& s = *eng.scene();
        auto* gui = s.find("GuiControl")->getComponent<ManageGUI>();
        auto* map = s.find("MapButton")->getComponent<MapGui>();
        auto* board = s.find("Dashboard")->getComponent<ToolBoard>();

        EXPECT_EQ(Config.AllControl.get(), s.find("GuiControl"));
        const ScreenRect mapButtonOnGui = gui->layout.ToGui(gui->layout.MapButton);
        EXPECT_NEAR(map->rectMap.x, mapButtonOnGui.x, 1e-3f);
        EXPECT_NEAR(map->rectMap.y, mapButtonOnGui.y, 1e-3f);
        EXPECT_EQ(map->rectMap.width, gui->layout.MapButton.width);
        // The car at (340, -170) heading east: the window is centred on it, the arrow turned right.
        EXPECT_NEAR(map->rectMiniMap.x, 0.6f - 0.15f, 1e-5f);
        EXPECT_NEAR(map->rectMiniMap.y, 0.45f - 0.15f, 1e-5f);
        EXPECT_NEAR(map->playerAngle, 90.0f, 1e-3f);
        EXPECT_EQ(MapGui::MissionLabelFontSize(), 23);  // 10 x 2.25

        const float r = Config.WidthRatio;
        EXPECT_NEAR(board->layout().rectImgSpeed.y, gui->layout.rectPause.yMax() - 2.0f * r, 1e-3f);
        EXPECT_FALSE(board->layout().rectMissions.flippedY(1080.0f).overlaps(gui->layout.LeftPad));

        const float throttleX = gui->layout.LeftPad.x;
        Config.leftHand = !leftHand;
        gui->UpdateLeftMode();
        EXPECT_NEAR(gui->layout.LeftPad.x, 2400.0f - throttleX - gui->layout.LeftPad.width, 1e-2f);
    }
    Config = ConfigState{};
}
