// Scenes that show what the renderer draws: "RenderTest" (sky, fog, lit and unlit meshes, a
// reflective ball, smoke, a blob shadow, a lens flare, Chinese GUI text and a filling canvas gauge;
// the golden-image scene) and "RenderBench" (~2,000 static objects, ~200,000 triangles, 500
// particles and a full GUI pass, for frame timing).
#pragma once

namespace engine {
class Engine;
}

namespace content {

void registerRenderTestScenes(engine::Engine& engine);

}  // namespace content
