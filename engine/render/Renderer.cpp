/*
 * Turns a scene into a finished frame. render() sizes the targets, draws the sun's shadow map and
 * the cameras, takes the 3D picture through optional edge smoothing and upscaling into one frame
 * target, and adds the flares. endGui() then lays the queued 2D lists over it and, in a window,
 * copies it to the back buffer. The state sits in Impl, where flags set by render() tell
 * drawCamera() which target to use. After a failed start ok stays false and the drawing calls
 * return at once.
 */
#include "engine/render/Renderer.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/EdgeSmoothPass.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/LensFlarePass.h"
#include "engine/render/Overlay2DPass.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderView.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/MotionSmoothing.h"
#include "engine/render/ScenePass.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/StaticBatches.h"
#include "engine/scene/Scene.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

struct Renderer::Impl {
    RendererDef def;
    std::unique_ptr<GlContext> context;  // offscreen only; destroyed last
    bool ok = false;
    std::string error;
    std::unique_ptr<GpuResources> gpu;
    // Declared before the passes because their initialisers take stats. It fills up during a
    // frame; endGui() copies it to last, which is what stats() returns.
    RenderStats stats, last;
    ScenePass scenePass{stats};
    MotionSmoothing motion;
    Overlay2DPass overlay{stats};
    LensFlarePass flares{stats};
    FrameTarget frame;
    FrameTarget unsmoothed;  // the 3D picture when a screen camera asks for smooth edges
    bool smoothing = false;  // this frame's screen cameras draw into it
    EdgeSmoothPass edgeSmooth;
    FrameTarget scaled;            // the 3D picture when the screen cameras draw it smaller
    glm::ivec2 pictureSize{0, 0};  // what this frame's screen cameras draw into (0: the frame's size)
    // Keyed by RenderTexture id; captureCubeMap() uses entry 0.
    FrameTargets targets;
    std::vector<DrawList2D> overlays;
    bool captureWindow = false;
    TexturePtr windowCapture;
    bool drewFrame = false;
    StaticBatches batches;  // of the current scene
    std::int64_t frameCounter = 0;
    LightingDef lighting;
    ShadowMap shadowMap;
    ShadowFit shadowFit;
    bool shadowThisFrame = false;  // the map was drawn for this frame's screen cameras

    // Releasing GL objects needs the context to be current, which ~Renderer() sees to before it
    // resets the Impl.
    ~Impl() {
        if (!ok) return;
        for (auto& [id, t] : targets) t.release();
        frame.release();
        unsmoothed.release();
        scaled.release();
        shadowMap.release();
        gpu.reset();
    }

    // Stops at the first pass that fails and keeps its reason in error. A GL context must be
    // current by now.
    bool start() {
        gpu = std::make_unique<GpuResources>();
        std::string why;
        if (!scenePass.start(*gpu, why) || !overlay.start(*gpu, why) || !shadowMap.start(why) || !edgeSmooth.start(why))
            return fail(why);
        scenePass.setShadow(nullptr, shadowMap.texture());
        flares.start();
        ok = true;
        return true;
    }

    bool fail(std::string message) {
        error = std::move(message);
        logf(LogLevel::Error, "render: {}", error);
        return false;
    }

    void rebuildBatches(const Scene& scene) { batches.rebuild(scene, def.staticBatching, def.staticCellSize); }

    void drawScene(Scene& scene, const RenderView& view) { scenePass.draw(scene, view, lighting, batches, targets, motion); }

    // The sun's shadow map for the screen camera drawn last (the one the player looks through).
    void drawShadowMap(Scene& scene, const Camera* cam) {
        // Cleared first, so that an early return below leaves the cameras without a shadow map
        // instead of with the last frame's.
        shadowThisFrame = false;
        auto* l = scene.findObjectOfType<SceneLighting>();
        if (!cam || !l) return;
        // This def is the scene's lighting; it hides the RendererDef member of the same name.
        const LightingDef def = l->resolved();
        if (!def.shadows.enabled) return;
        glm::vec3 focus;
        if (Object* o = l->shadowFocus.get(); o && o->activeInHierarchy()) {
            // Column 3 of a model matrix is its position. It comes from the same motion.model()
            // that ScenePass draws with, so the map is centred on the object where it is shown.
            focus = motion.model(*o, o->transform().localToWorld())[3];
        } else {
            // With the default radius of 22 m the map is centred 11 m in front of the camera.
            focus = cam->transform().position() + cam->transform().forward() * def.shadows.radius * 0.5f;
        }
        shadowFit = ShadowMap::fit(focus, def.sunDirection, def.shadows);
        shadowMap.render(scene, shadowFit, def.shadows, cam->cullingMask, cam->transform().position(), *gpu, batches, motion, stats);
        shadowThisFrame = true;
    }
};

// Does not throw: when the context or a pass fails, ok() is false and error() holds the reason.
Renderer::Renderer(const RendererDef& def) : m_impl(std::make_unique<Impl>()) {
    m_impl->def = def;
    if (def.offscreen) {
        m_impl->context = std::make_unique<GlContext>();
        if (!m_impl->context->ok()) {
            m_impl->fail(m_impl->context->error());
            return;
        }
    }
    m_impl->start();
}

Renderer::~Renderer() {
    if (m_impl->context) m_impl->context->makeCurrent();
    // GL objects go before the context that owns them.
    auto context = std::move(m_impl->context);
    // The context was moved out above, so it outlives the Impl and goes when this function
    // returns.
    m_impl.reset();
}

bool Renderer::ok() const { return m_impl->ok; }
const std::string& Renderer::error() const { return m_impl->error; }

std::string Renderer::glRendererName() const {
    if (!m_impl->ok) return {};
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return s ? s : "";
}

// Lists wait here until endGui() draws them and empties the queue, so one submitted after endGui()
// lands on the next frame.
void Renderer::submitOverlay(DrawList2D list) {
    if (!list.empty()) m_impl->overlays.push_back(std::move(list));
}

// smoothing and pictureSize, set by render(), choose a screen camera's target. Both are back at
// their neutral values when render() returns, so a screen camera drawn on its own goes straight
// into the full-size frame.
void Renderer::drawCamera(Engine& engine, Scene& scene, Camera& cam) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    if (im.batches.scene() != &scene) im.rebuildBatches(scene);
    // Resolved anew for each camera, so a change to the lighting shows in the next draw.
    if (auto* l = scene.findObjectOfType<SceneLighting>())
        im.lighting = l->resolved();
    else
        im.lighting = SceneLighting::finish(LightingDef{});
    // The map was fitted for the topmost screen camera, so cameras with a target texture draw
    // without it and show blob shadows instead.
    im.scenePass.setShadow(!cam.targetTexture && im.shadowThisFrame ? &im.shadowFit : nullptr, im.shadowMap.texture());
    if (cam.targetTexture) {
        RenderTexture& rt = *cam.targetTexture;
        FrameTarget& t = im.targets[rt.id()];
        t.ensure(rt.width(), rt.height(), true);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        int vx = static_cast<int>(cam.viewport.x * rt.width()), vy = static_cast<int>(cam.viewport.y * rt.height());
        // Kept to at least one pixel so that the aspect below is defined: a viewport 0.001 wide on
        // a 512-pixel target gives 0.512, cut to 0 and raised to 1.
        int vw = std::max(1, static_cast<int>(cam.viewport.z * rt.width()));
        int vh = std::max(1, static_cast<int>(cam.viewport.w * rt.height()));
        glViewport(vx, vy, vw, vh);
        im.drawScene(scene, RenderView::of(cam, static_cast<float>(vw) / static_cast<float>(vh)));
        rt.markDrawn();
        if (rt.readBack) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
            TexturePtr pixels = readPixels(rt.width(), rt.height());
            rt.texture()->setPixels(rt.width(), rt.height(), pixels->pixels());
        }
    } else {
        int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
        im.frame.ensure(w, h, false);
        const bool scaled = im.pictureSize.x > 0 && im.scaled.fbo;
        if (scaled) {
            // The viewport is a share of the smaller picture: a full-screen camera on a 1920 x
            // 1080 screen at scale 0.5 draws 960 x 540 pixels.
            w = im.pictureSize.x;
            h = im.pictureSize.y;
        }
        // Smoothing takes precedence: the scaled target, if there is one, receives the smoothed
        // picture later in render().
        glBindFramebuffer(GL_FRAMEBUFFER, im.smoothing ? im.unsmoothed.fbo : scaled ? im.scaled.fbo
                                                                                    : im.frame.fbo);
        int vx = static_cast<int>(cam.viewport.x * w), vy = static_cast<int>(cam.viewport.y * h);
        int vw = std::max(1, static_cast<int>(cam.viewport.z * w)), vh = std::max(1, static_cast<int>(cam.viewport.w * h));
        glViewport(vx, vy, vw, vh);
        // glClear ignores the viewport but obeys the scissor box; without it a camera covering a
        // corner of the screen would clear the whole picture.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        im.drawScene(scene, RenderView::of(cam, static_cast<float>(vw) / static_cast<float>(vh)));
        glDisable(GL_SCISSOR_TEST);
    }
    // captureCubeMap() sets no shadow of its own and relies on this to draw without the screen
    // cameras' map.
    im.scenePass.setShadow(nullptr, 0);
    ++im.stats.cameras;
}

void Renderer::drawToTexture(RenderTexture& rt, const DrawList2D& list, const glm::vec4& clearColor) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    // Offscreen the renderer makes its own context current; in a window the platform's context
    // must already be current.
    if (im.context) im.context->makeCurrent();
    FrameTarget& t = im.targets[rt.id()];
    t.ensure(rt.width(), rt.height(), true);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, rt.width(), rt.height());
    if (clearColor.w > 0.0f) {
        glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    im.overlay.draw(list, rt.width(), rt.height());
    rt.markDrawn();
    if (rt.readBack) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        TexturePtr pixels = readPixels(rt.width(), rt.height(), false);
        rt.texture()->setPixels(rt.width(), rt.height(), pixels->pixels());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the scene six times and reads each face back to the CPU, so it is costly. Moving objects
// stand where the last render() gathered them.
bool Renderer::captureCubeMap(Scene& scene, const glm::vec3& position, CubeMap& cube, std::uint32_t cullingMask,
                              float nearClip, float farClip) {
    Impl& im = *m_impl;
    if (!im.ok) return false;
    if (im.context) im.context->makeCurrent();
    if (im.batches.scene() != &scene) im.rebuildBatches(scene);
    if (auto* l = scene.findObjectOfType<SceneLighting>())
        im.lighting = l->resolved();
    else
        im.lighting = SceneLighting::finish(LightingDef{});
    // Each face looks along its axis with the up vector of GL's cube-map layout (see CubeMap).
    const glm::vec3 forward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const glm::vec3 up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    FrameTarget& t = im.targets[0];  // id 0 is never a render texture's
    int size = cube.size();
    t.ensure(size, size, true);
    for (int f = 0; f < 6; ++f) {
        // What is not set below keeps its default: sky as the clear mode, no distance limits per
        // layer and full per-pixel lighting.
        RenderView v;
        quat::Quat rot = quat::lookRotation(forward[f], up[f]);
        // The view matrix is the inverse of the eye's own placement, which turns first and then
        // moves to position.
        v.view = glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rot));
        // Ninety degrees at aspect 1 makes the six faces meet without gaps or overlap. The near
        // plane is kept above zero and the far plane beyond it: near 0.1 with far 0.15 gives a far
        // plane of 0.2.
        v.proj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, std::max(nearClip, 1e-3f), std::max(farClip, nearClip * 2));
        v.position = position;
        v.right = rot * glm::vec3(1, 0, 0);
        v.up = rot * glm::vec3(0, 1, 0);
        v.mask = cullingMask;
        v.farClip = farClip;
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, size, size);
        im.drawScene(scene, v);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        TexturePtr pixels = readPixels(size, size);
        cube.face(f).setPixels(size, size, pixels->pixels());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    cube.apply();
    return true;
}

void Renderer::render(Engine& engine, Scene& scene, float alpha) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    // Must come before drawing, since the shadow map and the cameras both take their model
    // matrices from motion.
    im.motion.gather(scene, alpha);
    if (im.context) im.context->makeCurrent();
    // The passes add to these counts, so they start from zero each frame; what was drawn since the
    // last endGui() is dropped.
    im.stats = {};
    if (im.batches.scene() != &scene) im.rebuildBatches(scene);
    im.batches.refresh();
    im.stats.staticBatches = static_cast<int>(im.batches.batches().size());

    int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
    im.frame.ensure(w, h, false);
    auto cameras = scene.findObjectsOfType<Camera>();
    bool smooth = false;
    float scale = 1.0f;
    // The screen cameras share one picture, so one camera asking for smoothing turns it on for
    // all, and the smallest scale wins: 1.0 and 0.6 give 0.6. A scale of 0.1 counts as 0.25.
    for (const Camera* c : cameras) {
        if (c->targetTexture) continue;
        smooth = smooth || c->antiAliasing > 1;
        scale = std::min(scale, std::clamp(c->renderScale, 0.25f, 1.0f));
    }
    // Rounded, not cut: 1366 x 768 at 0.75 is 1024.5 x 576 and becomes 1025 x 576.
    const int pw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    const int ph = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    const bool scaled = pw < w || ph < h;
    im.pictureSize = scaled ? glm::ivec2(pw, ph) : glm::ivec2(0, 0);
    if (scaled)
        im.scaled.ensure(pw, ph, false);
    else if (im.scaled.fbo)
        im.scaled.release();
    im.smoothing = smooth;
    // Sized like the 3D picture and not the screen, because smoothing runs before the picture is
    // scaled up.
    if (im.smoothing)
        im.unsmoothed.ensure(scaled ? pw : w, scaled ? ph : h, true);
    else if (im.unsmoothed.fbo)
        im.unsmoothed.release();
    glBindFramebuffer(GL_FRAMEBUFFER, im.smoothing ? im.unsmoothed.fbo : scaled ? im.scaled.fbo
                                                                                : im.frame.fbo);
    glViewport(0, 0, scaled ? pw : w, scaled ? ph : h);
    glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
    // Cleared once for all screen cameras: wherever none of them draws, this dark grey stays.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Cameras with a target texture go first, so that materials showing those textures get this
    // frame's picture. The rest go by depth, the highest last and on top; the stable sort keeps
    // cameras of equal depth in the scene's order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture)) return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    Camera* mainCamera = nullptr;
    // After the sort the last screen camera is the topmost one. The shadow map is drawn for it
    // before any camera needs the map.
    for (Camera* c : cameras)
        if (!c->targetTexture) mainCamera = c;
    im.drawShadowMap(scene, mainCamera);
    mainCamera = nullptr;
    for (Camera* c : cameras) {
        drawCamera(engine, scene, *c);
        if (!c->targetTexture) mainCamera = c;
    }
    if (im.smoothing) {
        // Flares and the GUI go onto the smoothed picture afterwards, sharp as they are.
        glBindFramebuffer(GL_FRAMEBUFFER, scaled ? im.scaled.fbo : im.frame.fbo);
        im.edgeSmooth.draw(im.unsmoothed.color, im.unsmoothed.width, im.unsmoothed.height);
        ++im.stats.drawCalls;
        im.smoothing = false;
    }
    if (scaled) {
        // Up to the frame's size, each pixel repeated: filtering it costs the software rasteriser
        // half as much again. The flares and the GUI then go on at full resolution.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, im.scaled.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, im.frame.fbo);
        // At scale 0.5 each pixel becomes a 2 x 2 block. Only colour is copied, as nothing after
        // this needs the 3D depth.
        glBlitFramebuffer(0, 0, pw, ph, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        im.pictureSize = {0, 0};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
    glViewport(0, 0, w, h);
    DrawList2D flares;
    im.flares.add(scene, mainCamera, w, h, im.lighting, flares);
    im.overlay.draw(flares, w, h);
    // Start rasterising now, while the GUI pass builds its lists, instead of at the window copy.
    if (im.def.finishRender)
        glFinish();
    else
        glFlush();
    // Tells endGui() that the frame holds a picture; otherwise it would clear the frame first.
    im.drewFrame = true;
}

void Renderer::endGui(Engine& engine) {
    Impl& im = *m_impl;
    if (!im.ok) return;
    if (im.context) im.context->makeCurrent();
    int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
    if (!im.drewFrame) {
        // No scene yet: still a defined picture.
        im.frame.ensure(w, h, false);
        glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, im.frame.fbo);
    glViewport(0, 0, im.frame.width, im.frame.height);
    for (const auto& list : im.overlays) im.overlay.draw(list, im.frame.width, im.frame.height);
    im.overlays.clear();
    if (!im.context) {
        // Windowed: copy the frame to the window's back buffer; the platform swaps it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, im.frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // If the screen changed size after render(), the frame keeps its old size and is stretched
        // to the new one here.
        glBlitFramebuffer(0, 0, im.frame.width, im.frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (im.captureWindow) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            // Read before the platform swaps, since the back buffer's content is undefined
            // afterwards.
            glReadBuffer(GL_BACK);
            im.windowCapture = readPixels(w, h);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Offscreen there is no swap to hand the frame to the driver: without a flush a software
    // driver keeps every frame's commands (and the buffers they use) queued, and memory grows.
    if (im.context) glFlush();
    // Copied only now, so that the figures include the 2D lists drawn above.
    im.last = im.stats;
    im.drewFrame = false;
    // The counter goes up before the test, so the first sweep comes with frame 120, about two
    // seconds in at 60 frames a second.
    if (++im.frameCounter % 120 == 0) im.gpu->sweep();
}

void Renderer::sceneUnloading(Engine&, Scene& scene) {
    // The batches are matched to a scene by its address. Left in place, they could be taken for
    // those of a new scene created at the same address.
    if (m_impl->batches.scene() == &scene) m_impl->batches.clear();
}

// In a window with capture on, this is the copy endGui() took; otherwise the frame target is read,
// which lacks the 2D lists until endGui() has run. Null before the first frame.
TexturePtr Renderer::readFrame() {
    Impl& im = *m_impl;
    if (!im.ok) return nullptr;
    if (!im.context && im.windowCapture) return im.windowCapture;
    if (!im.frame.fbo) return nullptr;
    if (im.context) im.context->makeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, im.frame.fbo);
    TexturePtr t = readPixels(im.frame.width, im.frame.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return t;
}

bool Renderer::saveScreenshot(const std::string& path) {
    TexturePtr t = readFrame();
    if (!t) {
        logf(LogLevel::Warning, "render: no frame to save to '{}'", path);
        return false;
    }
    return ImageCodec::savePng(*t, path);
}

void Renderer::setCaptureWindow(bool on) { m_impl->captureWindow = on; }
const RenderStats& Renderer::stats() const { return m_impl->last; }
glm::ivec2 Renderer::frameSize() const { return {m_impl->frame.width, m_impl->frame.height}; }

}  // namespace engine::render
