#include "content/Content.h"

#include "content/DriveTestScene.h"
#include "content/assets/PackagedAssets.h"
#include "content/cars/CarTestGround.h"
#include "content/garage/GarageContent.h"
#include "content/garage/GarageScene.h"
#include "content/RenderTestScene.h"
#include "content/TestScenes.h"
#include "content/gui/GuiContent.h"
#include "content/menu/MenuScene.h"
#include "content/menu/SplashScene.h"
#include "content/world/FreeFlightScene.h"
#include "engine/app/Engine.h"
#include "game/core/StartUp.h"

namespace content {

// The game opens on its hub, the main menu; a window shows the splash first while the menu builds.
// Runs without a window (tests, benchmarks, tools) have nobody to show it to.
const char* firstSceneName(bool window) { return window ? SplashScene::kName : "Menu"; }

void registerContent(engine::Engine& engine) {
    registerTestScenes(engine);
    registerDriveTestScene(engine);
    registerRenderTestScenes(engine);
    world::registerFreeFlightScene(engine);
    registerCarContent(engine);
    registerGuiContent(engine);
    MenuScene::Register(engine);  // after the skin: it adds the menu's styles to it
    SplashScene::Register(engine);
    registerPackagedAssets(engine);
    garage::registerGarageContent(engine);
    garage::GarageScene::Register(engine);
    // The in-game screens return to "menu", the garage to "Menu": one scene under both names.
    engine.scenes().addAlias("Menu", "menu");
    // Settings are loaded before any scene exists, so no writer of a key can run on defaults.
    StartUp::Install(engine);
}

}  // namespace content
