#include "content/Content.h"

#include "content/DriveTestScene.h"
#include "content/assets/PackagedAssets.h"
#include "content/cars/CarTestGround.h"
#include "content/RenderTestScene.h"
#include "content/TestScenes.h"
#include "content/gui/GuiContent.h"
#include "content/world/FreeFlightScene.h"
#include "game/core/StartUp.h"

namespace content {

const char* firstSceneName() { return "Sandbox"; }

void registerContent(engine::Engine& engine) {
    registerTestScenes(engine);
    registerDriveTestScene(engine);
    registerRenderTestScenes(engine);
    world::registerFreeFlightScene(engine);
    registerCarContent(engine);
    registerGuiContent(engine);
    registerPackagedAssets(engine);
    // Settings are loaded before any scene exists, so no writer of a key can run on defaults.
    StartUp::Install(engine);
}

}  // namespace content
