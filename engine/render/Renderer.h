// Draws each camera of the current scene (target-texture cameras first): opaque meshes front to back
// (static batches, frustum/distance culled), sky, shadows, transparent meshes, particles, 2D overlays.
// Offscreen: its own EGL context and framebuffer; windowed: the platform's context, copied over.
// An EngineModule added after the Gui; headless runs have one only for screenshots (may be null).
// The work is in ScenePass (with SkyPass), LensFlarePass, Overlay2DPass, StaticBatches and FrameTarget.
#pragma once

#include "engine/app/EngineModule.h"
#include "engine/render/CubeMap.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace engine::render {

class Camera;
class RenderTexture;

struct RendererDef {
    bool offscreen = true;          // own surfaceless context; false: the window's current context
    float staticCellSize = 100.0f;  // m, grid of the static batches
    bool staticBatching = true;     // off: every static renderer is its own draw (for comparison)
    // Wait for the GL to finish the 3D picture at the end of render(). A software rasteriser works
    // behind the calls and is waited for at the next read or copy (the window copy in the GUI
    // pass), so per-phase timings put the 3D work in the wrong phase without this. For --bench.
    bool finishRender = false;
};

struct RenderStats {
    int drawCalls = 0;  // 3D and 2D
    int triangles = 0;
    int staticBatches = 0;  // built for the scene
    int culled = 0;         // renderers and batches skipped by the frustum or distance
    int cameras = 0;
    int flareSprites = 0;     // lens-flare sprites drawn
    int pointLights = 0;      // most point lights one view shaded with
    int shadowTriangles = 0;  // drawn into the sun's shadow map
};

class Renderer : public EngineModule {
public:
    explicit Renderer(const RendererDef& def = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool ok() const;
    const std::string& error() const;
    // "llvmpipe ..." under Mesa's software driver.
    std::string glRendererName() const;

    void render(Engine& engine, Scene& scene, float alpha) override;
    void endGui(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    // Drawn over the 3D picture this frame, in the order submitted.
    void submitOverlay(DrawList2D list);
    // Draws one camera now (into its target texture, or the frame); render() does this for all.
    void drawCamera(Engine& engine, Scene& scene, Camera& camera);

    // Renders the scene around a point into the six faces of a cube map (reflection cubes);
    // false without GL. The cube's size is the resolution of each face.
    bool captureCubeMap(Scene& scene, const glm::vec3& position, CubeMap& cube, std::uint32_t cullingMask = ~0u,
                        float nearClip = 0.1f, float farClip = 500.0f);

    // Draws 2D triangles (sprites, a paint preview) into a render texture now, over clearColor
    // (alpha 0: keep what is there), and reads it back when the target asks for that.
    void drawToTexture(RenderTexture& target, const DrawList2D& list, const glm::vec4& clearColor);

    // The last finished frame, top row first (in a window: read back from the window).
    TexturePtr readFrame();
    bool saveScreenshot(const std::string& path);
    // Windowed: read the window back after each frame so readFrame() shows what the window showed.
    void setCaptureWindow(bool on);
    // Figures of the last frame.
    const RenderStats& stats() const;
    glm::ivec2 frameSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine::render
