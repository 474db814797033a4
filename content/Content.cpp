#include "content/Content.h"

#include "content/RenderTestScene.h"
#include "content/TestScenes.h"

namespace content {

const char* firstSceneName() { return "Sandbox"; }

void registerContent(engine::Engine& engine) {
    registerTestScenes(engine);
    registerRenderTestScenes(engine);
}

}  // namespace content
