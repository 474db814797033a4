/*
 * Builds two scenes in code, one to show the renderer's features side by side and one to load it
 * with many objects. Both share the helpers for meshes, camera and canvas, and an overlay
 * component that issues GUI calls in its GUI callback. Meshes and materials are made first and
 * handed to the helpers, and several objects may use the same one, so changing a material changes
 * whatever is drawn with it. Once a scene is built, its gauges move with engine time alone.
 */
#include "content/RenderTestScene.h"

#include "engine/app/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <fmt/format.h>

#include <cmath>

namespace content {
namespace {

using namespace engine::render;

// Integer division turns a pixel into a cell index, and the parity of the two indices picks the
// colour. With size 64 and 8 cells, pixel (8, 0) is in cell (1, 0), an odd sum, and gets a; pixel
// (0, 0) gets b.
TexturePtr checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
    auto t = Texture::create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, ((x * cells / size + y * cells / size) % 2) ? a : b);
    return t;
}

CubeMapPtr skyCube() {
    return CubeMap::fromFunction(32, [](const glm::vec3& d) {
        float t = std::clamp(d.y, -1.0f, 1.0f);
        glm::vec3 top(0.25f, 0.45f, 0.85f), horizon(0.85f, 0.88f, 0.92f), ground(0.25f, 0.22f, 0.2f);
        // Both branches give the horizon colour at t = 0, so there is no seam. The square root
        // makes the sky leave the horizon colour quickly: d.y = 0.25 is already halfway to the top
        // colour. Downwards the blend is linear and reaches the full ground colour at d.y = -0.25,
        // where min stops it from overshooting.
        glm::vec3 c = t >= 0.0f ? horizon + (top - horizon) * std::sqrt(t) : horizon + (ground - horizon) * std::min(1.0f, -t * 4.0f);
        return glm::vec4(c, 1.0f);
    });
}

// Returns the new object so that callers can chain a rotation, the static flag or more components.
// The object has no parent, so its local scale is its size in the world.
engine::Object& addMesh(engine::Scene& scene, const std::string& name, MeshPtr mesh, MaterialPtr mat,
                        const glm::vec3& pos, const glm::vec3& scale = glm::vec3(1.0f)) {
    engine::Object& o = scene.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

void addCamera(engine::Scene& scene, const glm::vec3& pos, const glm::vec3& target) {
    engine::Object& cam = scene.createObject("Main Camera");
    cam.transform().setPosition(pos);
    // Has to follow setPosition, since the direction to the target depends on where the camera
    // stands.
    cam.transform().lookAt(target);
    auto& c = cam.addComponent<Camera>();
    c.fieldOfView = 55.0f;
    c.farClip = 800.0f;
}

// A GUI pass in an 800x480 virtual space, like the game's: a title in Chinese and a button.
class TestOverlay : public engine::Component {
public:
    int rows = 1;
    void onGui() override {
        auto* gui = engine().module<engine::ui::Gui>();
        // An engine run without the Gui module simply gets no overlay.
        if (!gui) return;
        const auto& s = engine().screen();
        // Set from identity in each call, so scales don't pile up. The axes scale separately to
        // fill the screen: at 1280x720 they are 1.6 and 1.5, and a 260x32 box covers 416x48
        // pixels.
        gui->matrix = glm::mat4(1.0f);
        gui->matrix[0][0] = static_cast<float>(s.width) / 800.0f;
        gui->matrix[1][1] = static_cast<float>(s.height) / 480.0f;
        for (int i = 0; i < rows; ++i) {
            // Twelve slots of 36 units fit the 480 height: the last starts at 408 and ends at 440.
            // Rows beyond 12 wrap round and draw over the first ones.
            float y = 12.0f + static_cast<float>(i % 12) * 36.0f;
            gui->box({12.0f, y, 260.0f, 32.0f});
            gui->label({20.0f, y + 4.0f, 250.0f, 28.0f}, "漂移积分 12345  金币 +50");
            gui->button({600.0f, y, 180.0f, 32.0f}, "开始任务");
        }
    }
};

// A gauge that fills and empties, in the canvas.
class GaugeSweep : public engine::Component {
public:
    engine::ui::UiImage* radial = nullptr;
    engine::ui::UiImage* bar = nullptr;
    void onUpdate() override {
        float t = static_cast<float>(engine().time().time());
        // fmod keeps the amount in [0, 1), so the gauge drops to empty instead of resting at full.
        // This one starts at 0.2, first wraps at 1.6 s and then repeats every 2 s; the bar takes
        // about 3.3 s a round.
        if (radial) radial->fillAmount = std::fmod(0.2f + t * 0.5f, 1.0f);
        if (bar) bar->fillAmount = std::fmod(0.1f + t * 0.3f, 1.0f);
    }
};

void addCanvas(engine::Scene& scene) {
    engine::Object& o = scene.createObject("Canvas");
    auto& canvas = o.addComponent<engine::ui::UiCanvas>();
    auto& frame = canvas.root().add<engine::ui::UiImage>("GaugeFrame");
    // With both anchors on one point the offsets alone set the size: 130x130 here, 20 units in
    // from the corner. The bar below is laid out the same way, as 300x20.
    frame.anchorMin = frame.anchorMax = {1.0f, 1.0f};
    frame.offsetMin = {-150.0f, -150.0f};
    frame.offsetMax = {-20.0f, -20.0f};
    frame.color = {0.0f, 0.0f, 0.0f, 0.45f};
    auto& radial = frame.add<engine::ui::UiImage>("Gauge");
    radial.stretch(10, 10, 10, 10);
    radial.fillMethod = engine::ui::FillMethod::Radial360;
    radial.color = {1.0f, 0.55f, 0.1f, 0.95f};
    auto& text = frame.add<engine::ui::UiText>("GaugeText", "速度");
    text.stretch();
    text.fontSize = 22.0f;
    auto& bar = canvas.root().add<engine::ui::UiImage>("Bar");
    bar.anchorMin = bar.anchorMax = {0.0f, 1.0f};
    bar.offsetMin = {20.0f, -40.0f};
    bar.offsetMax = {320.0f, -20.0f};
    bar.color = {0.2f, 0.85f, 0.3f, 0.9f};
    auto& sweep = o.addComponent<GaugeSweep>();
    // The sweep does nothing for a gauge whose pointer is still null, so both are set here once
    // the elements exist.
    sweep.radial = &radial;
    sweep.bar = &bar;
}

void buildRenderTest(engine::Scene& scene) {
    scene.createObject("Overlay").addComponent<TestOverlay>();
    addCanvas(scene);
    auto& light = scene.createObject("Sun").addComponent<SceneLighting>();
    light.def.sunDirection = {0.45f, -0.22f, -0.86f};
    light.def.fogStart = 25.0f;
    light.def.fogEnd = 140.0f;
    light.def.shadows.enabled = true;  // around the ground ahead of the camera
    light.def.shadows.radius = 14.0f;
    scene.find("Sun")->addComponent<LensFlare>();
    addCamera(scene, {0.0f, 4.0f, -12.0f}, {0.0f, 1.0f, 6.0f});

    auto ground = Material::create();
    ground->texture = checker(64, 8, {0.55f, 0.56f, 0.52f, 1}, {0.4f, 0.42f, 0.4f, 1});
    ground->textureScale = {20.0f, 20.0f};
    addMesh(scene, "Ground", Mesh::plane(400.0f, 4), ground, {0, 0, 0}).setStatic(true);

    auto red = Material::create({0.85f, 0.15f, 0.12f, 1});
    red->specular = 0.4f;
    auto chrome = Material::create({0.9f, 0.9f, 0.95f, 1});
    chrome->reflection = skyCube();
    chrome->reflectionStrength = 0.7f;
    auto unlit = Material::create({1.0f, 0.8f, 0.1f, 1});
    unlit->lit = false;
    auto rainbow = Material::create();
    rainbow->vertexColor = true;
    // A mesh variable of its own, because per-vertex colours are written into it below.
    auto cubeColours = Mesh::cube();
    for (size_t i = 0; i < cubeColours->positions.size(); ++i) {
        // Moves corners at -0.5 and 0.5 to 0 and 1, so position doubles as colour: corner (0.5,
        // -0.5, 0.5) becomes magenta (1, 0, 1). One colour is added per position, which keeps the
        // two lists the same length.
        glm::vec3 p = cubeColours->positions[i] + 0.5f;
        cubeColours->colors.push_back({p.x, p.y, p.z, 1.0f});
    }
    // Comes after the loop, so that the change it reports includes the full colour list.
    cubeColours->markChanged();

    // The centre height is half the vertical scale, here and for the ball, lamp, colour box and
    // posts, so they rest on the ground at y = 0. A new scale needs a new height.
    addMesh(scene, "RedBox", Mesh::cube(), red, {-3.0f, 1.0f, 2.0f}, glm::vec3(2.0f))
        .transform()
        .setEulerAngles({0, 30, 0});
    addMesh(scene, "ChromeBall", Mesh::sphere(24, 16), chrome, {0.5f, 1.25f, 4.0f}, glm::vec3(2.5f));
    addMesh(scene, "Lamp", Mesh::sphere(12, 8), unlit, {4.0f, 0.6f, 1.0f}, glm::vec3(1.2f));
    addMesh(scene, "ColourBox", cubeColours, rainbow, {3.5f, 1.0f, 6.0f}, glm::vec3(2.0f))
        .transform()
        .setEulerAngles({0, -20, 0});
    // A row of posts fading into the fog.
    auto grey = Material::create({0.6f, 0.62f, 0.66f, 1});
    // Post 0 is 16 units ahead of the camera along z, short of the fog's start at 25; post 11 is
    // 148 ahead, past its end at 140. The row thus covers the whole fog range.
    for (int i = 0; i < 12; ++i) {
        addMesh(scene, fmt::format("Post{}", i), Mesh::cube(), grey, {-7.0f, 1.5f, 4.0f + i * 12.0f}, {0.6f, 3.0f, 0.6f})
            .setStatic(true);
    }
    auto glass = Material::create({0.3f, 0.7f, 1.0f, 0.45f});
    glass->transparent = true;
    addMesh(scene, "GlassPane", Mesh::cube(), glass, {-1.2f, 1.0f, -1.0f}, {1.5f, 2.0f, 0.1f});

    engine::Object& smoke = scene.createObject("Smoke");
    smoke.transform().setPosition({-3.0f, 2.2f, 2.0f});
    auto& e = smoke.addComponent<ParticleEmitter>();
    e.rate = 30.0f;
    e.startColor = {0.85f, 0.85f, 0.88f, 0.7f};
    e.startSpeed = 1.2f;
    // The upward y value makes the smoke rise rather than fall, while x carries it sideways.
    e.gravity = {0.4f, 0.3f, 0.0f};
    // A fixed seed, so that the emitter's random choices can repeat from run to run, as an image
    // comparison needs.
    e.seed = 7;

    // Its underside is at 1.4, clear of the ground, so the blob shadow shows apart from the body.
    // The shadow, 1.6 by 2.2, is larger than the 1.0 by 1.6 box.
    engine::Object& flyer = addMesh(scene, "Flyer", Mesh::cube(), red, {1.5f, 1.6f, -2.5f}, {1.0f, 0.4f, 1.6f});
    flyer.addComponent<BlobShadow>().width = 1.6f;
    flyer.getComponent<BlobShadow>()->length = 2.2f;
}

void buildRenderBench(engine::Scene& scene) {
    // Twelve rows fill the overlay's slots exactly once, which makes 36 widgets per GUI pass.
    scene.createObject("Overlay").addComponent<TestOverlay>().rows = 12;
    addCanvas(scene);
    scene.createObject("Sun").addComponent<SceneLighting>().def.fogEnd = 500.0f;
    addCamera(scene, {0.0f, 25.0f, -30.0f}, {0.0f, 0.0f, 120.0f});
    auto ground = Material::create({0.45f, 0.47f, 0.45f, 1});
    addMesh(scene, "Ground", Mesh::plane(600.0f, 1), ground, {0, 0, 150}).setStatic(true);
    // ~100 triangles per object: a sphere of 10 x 6 segments is 120, a cube 12.
    auto ball = Mesh::sphere(10, 5);
    // The blocks share one mesh and these four materials instead of having their own, which leaves
    // static batching something to merge.
    MaterialPtr palette[4] = {Material::create({0.8f, 0.3f, 0.2f, 1}), Material::create({0.3f, 0.6f, 0.8f, 1}),
                              Material::create({0.7f, 0.7f, 0.65f, 1}), Material::create({0.4f, 0.7f, 0.3f, 1})};
    for (int i = 0; i < 2000; ++i) {
        // Lays out 40 columns by 50 rows, 6 units apart: block 85 has gx 5 and gz 2, so it sits at
        // x = -90, z = 12. As 40 is a multiple of 4, a column has a single colour throughout.
        int gx = i % 40, gz = i / 40;
        engine::Object& o = addMesh(scene, fmt::format("Block{}", i), ball, palette[i % 4],
                                    {gx * 6.0f - 120.0f, 1.5f, gz * 6.0f}, {3.0f, 3.0f, 3.0f});
        o.setStatic(true);
    }
    for (int k = 0; k < 5; ++k) {
        engine::Object& s = scene.createObject(fmt::format("Smoke{}", k));
        s.transform().setPosition({k * 8.0f - 16.0f, 1.0f, 20.0f});
        auto& e = s.addComponent<ParticleEmitter>();
        // 100 a second, living exactly 1 s, settles at 100 particles, which is also the cap; five
        // emitters make 500. The count is steady only after the first second, so timing should
        // start later than that.
        e.rate = 100.0f;
        e.lifetime = 1.0f;
        e.lifetimeRandom = 0.0f;
        e.maxParticles = 100;
    }
}

}  // namespace

void registerRenderTestScenes(engine::Engine& engine) {
    engine.scenes().add("RenderTest", buildRenderTest);
    engine.scenes().add("RenderBench", buildRenderBench);
}

}  // namespace content
