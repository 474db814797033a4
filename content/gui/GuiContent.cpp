/*
 * Runs the three GUI registration steps in a fixed order, handing the same engine to each of them.
 */
#include "content/gui/GuiContent.h"

#include "content/gui/DialogScene.h"
#include "content/gui/MainGuiSkin.h"
#include "content/gui/ScreensTestScene.h"

namespace content {

void registerGuiContent(engine::Engine& engine) {
    MainGuiSkin::Register(engine);
    DialogScene::RegisterAssets(engine);
    registerScreensTestScenes(engine);
}

}  // namespace content
