#include "content/Content.h"

#include "content/DriveTestScene.h"
#include "content/TestScenes.h"

namespace content {

const char* firstSceneName() { return "Sandbox"; }

void registerContent(engine::Engine& engine) {
    registerTestScenes(engine);
    registerDriveTestScene(engine);
}

}  // namespace content
