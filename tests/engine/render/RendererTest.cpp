#include "engine/render/Renderer.h"

#include "engine/app/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NearForms.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShadowMap.h"
#include "engine/scene/Scene.h"
#include "engine/LogCapture.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine::render;

namespace {

// A 64x48 offscreen picture: camera at the origin looking +z, no fog unless a test turns it on.
struct RenderFixture {
    engine::Engine eng{[] {
        engine::EngineDef d;
        d.screenWidth = 64;
        d.screenHeight = 48;
        return d;
    }()};
    Renderer* renderer = nullptr;
    engine::Scene* scene = nullptr;
    Camera* camera = nullptr;
    SceneLighting* lighting = nullptr;

    explicit RenderFixture(std::function<void(engine::Scene&)> build = {}) {
        auto r = std::make_unique<Renderer>();
        if (!r->ok()) return;
        renderer = &eng.addModule(std::move(r));
        eng.scenes().add("R", [this, build](engine::Scene& s) {
            camera = &s.createObject("Camera").addComponent<Camera>();
            lighting = &s.createObject("Light").addComponent<SceneLighting>();
            lighting->def.fog = false;
            if (build) build(s);
        });
        eng.scenes().load("R");
        scene = eng.scene();
    }
    glm::vec4 pixel(int x, int y) {
        eng.frame(1.0 / 60.0);
        return renderer->readFrame()->getPixel(x, y);
    }
};

engine::Object& box(engine::Scene& s, const char* name, const glm::vec3& pos, const glm::vec4& color, bool lit = false) {
    auto mat = Material::create(color);
    mat->lit = lit;
    engine::Object& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<MeshRenderer>(Mesh::cube(), mat);
    return o;
}

#define REQUIRE_GL(f) \
    if (!(f).renderer) GTEST_SKIP() << "no offscreen GL on this machine"

}  // namespace

TEST(Camera, ScreenRaysAndScreenPointsAreInverse) {
    engine::Engine eng;
    engine::Scene scene(eng, "C");
    engine::Object& o = scene.createObject("Cam");
    o.transform().setPosition({3, 2, 1});
    o.transform().setEulerAngles({10, 40, 0});
    auto& cam = o.addComponent<Camera>();
    glm::vec2 screen(800, 600);
    Ray centre = cam.screenPointToRay({400, 300}, screen);
    EXPECT_NEAR(glm::dot(centre.direction, o.transform().forward()), 1.0f, 1e-5f);
    cam.viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // right half of the screen
    for (glm::vec2 px : {glm::vec2(410, 20), glm::vec2(600, 300), glm::vec2(790, 590)}) {
        Ray r = cam.screenPointToRay(px, screen);
        glm::vec3 back = cam.worldToScreenPoint(r.at(37.0f), screen);
        EXPECT_NEAR(back.x, px.x, 0.01f);
        EXPECT_NEAR(back.y, px.y, 0.01f);
        EXPECT_GT(back.z, 0.0f);
    }
    EXPECT_LT(cam.worldToScreenPoint(o.transform().position() - o.transform().forward() * 5.0f, screen).z, 0.0f);
}

TEST(Renderer, DrawsWhatTheCameraSeesAndCullsByMaskAndDistance) {
    engine::Object* target = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        target = &box(s, "Red", {0, 0, 5}, {1, 0, 0, 1});
        target->setLayer(5);
    });
    REQUIRE_GL(f);
    glm::vec4 centre = f.pixel(32, 24);
    EXPECT_GT(centre.x, 0.95f);
    EXPECT_LT(centre.y + centre.z, 0.1f);
    glm::vec4 sky = f.pixel(2, 2);
    EXPECT_GT(sky.z, sky.x);  // the sky gradient is bluish
    EXPECT_GE(f.renderer->stats().drawCalls, 2);

    f.camera->cullingMask = ~(1u << 5);
    EXPECT_LT(f.pixel(32, 24).x, 0.9f);
    f.camera->cullingMask = ~0u;
    f.camera->layerCullDistances[5] = 3.0f;
    EXPECT_LT(f.pixel(32, 24).x, 0.9f);
    EXPECT_GE(f.renderer->stats().culled, 1);
    f.camera->layerCullDistances[5] = 10.0f;
    EXPECT_GT(f.pixel(32, 24).x, 0.95f);
}

// A near form and a far form in one place: exactly one of them shows at any distance, the far one
// from the switch on, so an object never vanishes nor doubles at the change. A near part away from
// the object's middle (a wheel) switches with the rest of it, not at its own distance.
TEST(Renderer, NearAndFarFormsTakeTurnsAtTheirSwitchingDistance) {
    MeshRenderer *near = nullptr, *far = nullptr;
    engine::Object* car = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        car = &s.createObject("Car");
        engine::Object& a = box(s, "Near", {0, 0, 0}, {1, 0, 0, 1});
        engine::Object& b = box(s, "Far", {0, 0, 0}, {0, 0, 1, 1});
        engine::Object& mount = s.createObject("Mount", car);
        mount.transform().setLocalPosition({4.0f, 0.0f, -3.0f});  // nearer the camera than the car
        engine::Object& wheel = box(s, "Wheel", {0, 0, 0}, {0, 1, 0, 1});
        a.setParent(car, false);
        b.setParent(car, false);
        wheel.setParent(&mount, false);
        near = a.getComponent<MeshRenderer>();
        far = b.getComponent<MeshRenderer>();
        near->drawTo = 20.0f;
        far->drawFrom = 20.0f;
        wheel.getComponent<MeshRenderer>()->drawTo = 20.0f;
    });
    REQUIRE_GL(f);
    struct Case {
        float distance;
        bool nearShown;
    };
    for (const Case c : {Case{5.0f, true}, Case{19.5f, true}, Case{20.5f, false}, Case{60.0f, false}}) {
        car->transform().setPosition({0.0f, 0.0f, c.distance});
        const float size = c.distance * 0.05f;  // the same size on screen at every distance
        car->transform().setLocalScale(glm::vec3(size));
        const glm::vec4 p = f.pixel(32, 24);
        EXPECT_EQ(p.x > 0.9f, c.nearShown) << c.distance << " m";
        EXPECT_EQ(p.z > 0.9f, !c.nearShown) << c.distance << " m";
        const int cube = static_cast<int>(Mesh::cube()->triangleCount());
        EXPECT_EQ(f.renderer->stats().triangles, c.nearShown ? 2 * cube : cube) << c.distance << " m: the wheel on its own";
    }
}

// The wall's boxes give up their own arrays once merged (scenery that is only drawn): switching
// them off and on again works from what the batch kept.
TEST(Renderer, StaticObjectsAreBatchedAndSwitchingOneOffRemovesIt) {
    std::vector<engine::Object*> boxes;
    RenderFixture f([&](engine::Scene& s) {
        for (int i = 0; i < 200; ++i) {
            auto& o = box(s, "Wall", {(i % 20) * 1.0f - 9.5f, (i / 20) * 1.0f - 4.5f, 12.0f}, {0, 1, 0, 1});
            o.setStatic(true);
            o.getComponent<MeshRenderer>()->mesh->dropArraysOnceBatched = true;
            boxes.push_back(&o);
        }
        box(s, "Behind", {0, 0, 20}, {1, 0, 0, 1}).setStatic(true);
    });
    REQUIRE_GL(f);
    EXPECT_GT(f.pixel(32, 24).y, 0.95f);
    // Two looks; the wall straddles the cell border at x = 0.
    EXPECT_EQ(f.renderer->stats().staticBatches, 3);
    EXPECT_LE(f.renderer->stats().drawCalls, 4);  // sky + batches
    // The wall's boxes in front of the centre go away: the red box behind shows.
    EXPECT_TRUE(boxes[0]->getComponent<MeshRenderer>()->mesh->arraysDropped());
    for (auto* o : boxes) o->setActive(false);
    glm::vec4 c = f.pixel(32, 24);
    EXPECT_GT(c.x, 0.95f);
    EXPECT_LT(c.y, 0.05f);
    // Back on, all but the middle column: green again in front, red through the gap.
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setActive(i % 20 != 9 && i % 20 != 10);
    EXPECT_GT(f.pixel(16, 24).y, 0.95f);
    c = f.pixel(32, 24);
    EXPECT_GT(c.x, 0.95f);
    EXPECT_LT(c.y, 0.05f);
    EXPECT_EQ(f.renderer->stats().staticBatches, 3);
}

// What only the GPU reads goes from the CPU once uploaded, and the picture stays: a mesh keeps its
// bounds and triangle count, a texture its size. A second renderer meeting the spent texture draws
// white and says why, rather than reading freed pixels.
TEST(Renderer, WhatOnlyTheGpuReadsIsDroppedAfterUploadAndStillDraws) {
    auto mesh = Mesh::cube();
    mesh->dropArraysAfterUpload = true;
    const size_t triangles = mesh->triangleCount();
    auto tex = Texture::solid({1, 0, 0, 1});
    tex->dropPixelsAfterUpload = true;
    auto mat = Material::create({1, 1, 1, 1});
    mat->lit = false;
    mat->texture = tex;
    auto build = [&](engine::Scene& s) {
        engine::Object& o = s.createObject("Box");
        o.transform().setPosition({0, 0, 5});
        o.addComponent<MeshRenderer>(mesh, mat);
    };
    RenderFixture f(build);
    REQUIRE_GL(f);
    for (int frame = 0; frame < 2; ++frame) {
        const glm::vec4 c = f.pixel(32, 24);
        EXPECT_GT(c.x, 0.95f) << frame;
        EXPECT_LT(c.y, 0.05f) << frame;
    }
    EXPECT_TRUE(mesh->positions.empty() && mesh->indices.empty());
    EXPECT_EQ(mesh->triangleCount(), triangles);
    EXPECT_GT(mesh->bounds().extents().x, 0.4f);
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_EQ(tex->width(), 1);
    EXPECT_EQ(tex->getPixel(0, 0), glm::vec4(0.0f));

    test::LogCapture log;
    mesh = Mesh::cube();
    RenderFixture second(build);
    REQUIRE_GL(second);
    EXPECT_GT(second.pixel(32, 24).y, 0.95f) << "white, not garbage";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no pixels"), std::string::npos);
}

// Glyph coverage goes up as one channel: whatever colour the CPU pixels carry, the GPU reads white
// ink with their alpha, so a tint alone colours text.
TEST(Renderer, ATextureUploadedAsCoverageReadsAsWhiteInk) {
    auto tex = Texture::solid({1, 0, 0, 1});
    tex->uploadAlphaOnly = true;
    auto mat = Material::create({1, 1, 0, 1});
    mat->lit = false;
    mat->texture = tex;
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& o = s.createObject("Box");
        o.transform().setPosition({0, 0, 5});
        o.addComponent<MeshRenderer>(Mesh::cube(), mat);
    });
    REQUIRE_GL(f);
    const glm::vec4 c = f.pixel(32, 24);
    EXPECT_GT(c.x, 0.95f);
    EXPECT_GT(c.y, 0.95f) << "the red of the CPU pixels does not reach the GPU";
    EXPECT_LT(c.z, 0.05f);
}

// A static form drawn within a band stays out of the batches, and one banded by its bounds is near
// as soon as any of it is: a ground tile's far side does not make the whole tile coarse.
TEST(Renderer, StaticFormsInABandAreDrawnAloneAndMeasuredToTheirBounds) {
    MeshRenderer *near = nullptr, *far = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        for (int k = 0; k < 2; ++k) {
            engine::Object& o = box(s, k ? "Far" : "Near", {0, 0, 40}, k ? glm::vec4(0, 0, 1, 1) : glm::vec4(1, 0, 0, 1));
            o.setStatic(true);
            o.transform().setLocalScale({4.0f, 4.0f, 60.0f});  // from 10 m to 70 m ahead
            auto* r = o.getComponent<MeshRenderer>();
            r->bandFromBounds = true;
            (k ? far : near) = r;
        }
        near->drawTo = 20.0f;
        far->drawFrom = 20.0f;
    });
    REQUIRE_GL(f);
    EXPECT_GT(f.pixel(32, 24).x, 0.9f) << "its near end is 10 m off, its middle 40 m";
    EXPECT_EQ(f.renderer->stats().staticBatches, 0);
    f.camera->transform().setPosition({0.0f, 0.0f, -15.0f});
    const glm::vec4 p = f.pixel(32, 24);
    EXPECT_GT(p.z, 0.9f) << "25 m from its near end";
    EXPECT_LT(p.x, 0.1f);
}

// Lit colours go through the filmic curve: a face in full sun keeps its hue and stays below white,
// twice the sun is brighter still (no clipping), and the sun's order of channels holds.
TEST(Renderer, LightingIsToneMappedAndFogMeetsTheSky) {
    engine::Object* lit = nullptr;
    RenderFixture f([&](engine::Scene& s) { lit = &box(s, "Lit", {0, 0, 5}, {1, 1, 1, 1}, true); });
    REQUIRE_GL(f);
    f.lighting->def.sunDirection = {0, 0, 1};  // straight onto the face we see
    f.lighting->def.ambient = glm::vec3(0.0f);
    f.lighting->def.sunColor = {1.0f, 0.5f, 0.25f};
    glm::vec4 sunlit = f.pixel(32, 24);
    EXPECT_GT(sunlit.x, 0.8f);
    EXPECT_LT(sunlit.x, 0.97f) << "a lit white face rolls off below white";
    EXPECT_GT(sunlit.x, sunlit.y + 0.2f);
    EXPECT_GT(sunlit.y, sunlit.z + 0.1f);
    f.lighting->def.sunIntensity = 2.0f;
    glm::vec4 brighter = f.pixel(32, 24);
    EXPECT_GT(brighter.x, sunlit.x + 0.03f);
    EXPECT_LT(brighter.x, 0.995f);
    f.lighting->def.exposure = 0.25f;  // the sun's colour is as seen: twice as bright is four times the light
    EXPECT_NEAR(f.pixel(32, 24).x, sunlit.x, 0.02f) << "a quarter of the exposure undoes twice the sun";
    f.lighting->def.sunIntensity = 1.0f;
    f.lighting->def.exposure = 1.0f;
    f.lighting->def.sunDirection = {0, 0, -1};  // from behind: ambient only
    EXPECT_LT(f.pixel(32, 24).x, 0.02f);
    f.lighting->def.fog = true;
    f.lighting->def.fogStart = 0.0f;
    f.lighting->def.fogEnd = 9.0f;  // the face is 4.5 m away: half fog
    f.lighting->def.skyHorizon = {0.0f, 0.8f, 0.4f};
    glm::vec4 fogged = f.pixel(32, 24);
    EXPECT_NEAR(fogged.y, 0.4f, 0.03f) << "the haze takes the horizon's colour";
    EXPECT_NEAR(fogged.z, 0.2f, 0.03f);
    f.lighting->def.fogFromSky = false;
    f.lighting->def.fogColor = {0.0f, 1.0f, 0.0f};
    EXPECT_NEAR(f.pixel(32, 24).y, 0.5f, 0.03f) << "or a colour of its own";
}

// With the sun out of play, a face looking up takes the sky's ambient, one looking down the
// ground's, and a wall the mean of the two.
TEST(Renderer, AmbientLightComesFromTheSkyAboveAndTheGroundBelow) {
    engine::Object* face = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        face = &s.createObject("Face");
        face->transform().setPosition({0, 0, 5});
        face->addComponent<MeshRenderer>(Mesh::quad(), Material::create({1, 1, 1, 1}));
    });
    REQUIRE_GL(f);
    f.lighting->def.sunIntensity = 0.0f;
    f.lighting->def.ambient = {0.0f, 0.0f, 0.6f};
    f.lighting->def.groundAmbient = {0.6f, 0.0f, 0.0f};
    // The quad faces the camera (-z); tipped forward by 60 degrees it faces mostly up, back mostly down.
    const struct {
        float pitchDeg;
        bool sky, ground;
    } cases[] = {{0.0f, true, true}, {60.0f, true, false}, {-60.0f, false, true}};
    for (const auto& c : cases) {
        face->transform().setEulerAngles({c.pitchDeg, 0, 0});
        const glm::vec4 p = f.pixel(32, 24);
        EXPECT_EQ(p.z > 0.2f, c.sky) << c.pitchDeg << ": " << p.z;
        EXPECT_EQ(p.x > 0.2f, c.ground) << c.pitchDeg << ": " << p.x;
    }
}

TEST(Renderer, CameraDrawsIntoARenderTextureThatReadsBack) {
    RenderFixture f([&](engine::Scene& s) { box(s, "Blue", {0, 0, 5}, {0, 0, 1, 1}); });
    REQUIRE_GL(f);
    auto rt = RenderTexture::create(16, 8);
    f.camera->targetTexture = rt;
    f.eng.frame(1.0 / 60.0);
    EXPECT_EQ(rt->drawCount(), 1u);
    glm::vec4 c = rt->texture()->getPixel(8, 4);
    EXPECT_GT(c.z, 0.95f);
    EXPECT_LT(c.x, 0.05f);
}

TEST(Renderer, SpritesDrawIntoARenderTextureTopRowFirst) {
    RenderFixture f;
    REQUIRE_GL(f);
    auto rt = RenderTexture::create(32, 16);
    DrawList2D list;
    auto sprite = Texture::solid({1, 1, 1, 1});
    list.addQuad({0, 0}, {32, 4}, {1, 0, 0, 1});               // a red strip along the top
    list.addQuad({16, 8}, {32, 16}, {0, 0, 1, 0.5f}, sprite);  // half-transparent blue, bottom right
    f.renderer->drawToTexture(*rt, list, {0, 0, 0, 1});
    const auto& t = *rt->texture();
    EXPECT_EQ(t.getPixel(5, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(t.getPixel(5, 10), glm::vec4(0, 0, 0, 1));
    glm::vec4 blended = t.getPixel(20, 12);
    EXPECT_NEAR(blended.z, 0.5f, 0.01f);
    EXPECT_NEAR(blended.x, 0.0f, 0.01f);
}

TEST(Camera, OrthographicRaysAreParallel) {
    engine::Engine eng;
    engine::Scene scene(eng, "C");
    engine::Object& o = scene.createObject("Cam");
    auto& cam = o.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 2.0f;
    glm::vec2 screen(400, 200);  // aspect 2: the view is 8 x 4 m
    Ray a = cam.screenPointToRay({0, 0}, screen), b = cam.screenPointToRay({400, 200}, screen);
    EXPECT_NEAR(glm::dot(a.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(b.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    EXPECT_NEAR(a.origin.x, -4.0f, 1e-4f);
    EXPECT_NEAR(a.origin.y, -2.0f, 1e-4f);
    EXPECT_NEAR(b.origin.x, 4.0f, 1e-4f);
}

TEST(Renderer, AMaterialShowsALiveRenderTextureTheRightWayUp) {
    // An orthographic camera looks at a red box filling the top half of its view; its picture is
    // shown on a quad in front of the main camera, like the paint shop's canvas on the car.
    auto rt = RenderTexture::create(64, 64);
    rt->readBack = false;
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& canvasCam = s.createObject("CanvasCam");
        canvasCam.transform().setPosition({100, 0, 0});
        auto& c = canvasCam.addComponent<Camera>();
        c.orthographic = true;
        c.orthographicSize = 1.0f;
        c.clear = CameraClear::SolidColor;
        c.backgroundColor = {0, 1, 0, 1};
        c.targetTexture = rt;
        engine::Object& red = box(s, "Top", {100, 0.5f, 5}, {1, 0, 0, 1});
        red.transform().setLocalScale({2, 1, 0.1f});
        auto shown = Material::create();
        shown->lit = false;
        shown->renderTexture = rt;
        engine::Object& quad = s.createObject("Quad");
        quad.transform().setPosition({0, 0, 3});
        quad.transform().setLocalScale({3, 3, 1});
        quad.addComponent<MeshRenderer>(Mesh::quad(), shown);
    });
    REQUIRE_GL(f);
    f.eng.frame(1.0 / 60.0);
    auto frame = f.renderer->readFrame();
    glm::vec4 upper = frame->getPixel(32, 16), lower = frame->getPixel(32, 32);
    EXPECT_GT(upper.x, 0.9f);
    EXPECT_LT(upper.y, 0.1f);
    EXPECT_GT(lower.y, 0.9f);
    EXPECT_LT(lower.x, 0.1f);
    EXPECT_EQ(rt->drawCount(), 1u);
}

TEST(Camera, AScreenPointOnAMeshGivesTheTextureCoordinateUnderIt) {
    engine::Engine eng;
    engine::Scene scene(eng, "Paint");
    engine::Object& camObj = scene.createObject("Cam");
    camObj.transform().setPosition({0, 5, 0});
    camObj.transform().setEulerAngles({90, 0, 0});  // looking straight down, +z up the screen
    auto& cam = camObj.addComponent<Camera>();
    engine::Object& body = scene.createObject("Body");
    auto& mr = body.addComponent<MeshRenderer>(Mesh::plane(4.0f, 2), Material::create());
    glm::vec2 screen(400, 400);
    auto hit = mr.raycast(cam.screenPointToRay({200, 200}, screen));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->uv.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->uv.y, 0.5f, 1e-4f);
    // A point on the plane's far edge (+z) is v = 0, the top of its texture.
    glm::vec3 edge = cam.worldToScreenPoint({1.0f, 0.0f, 1.9f}, screen);
    hit = mr.raycast(cam.screenPointToRay(glm::vec2(edge), screen));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->uv.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hit->uv.y, 0.025f, 1e-3f);
    EXPECT_FALSE(mr.raycast(cam.screenPointToRay({2, 2}, screen)));  // beyond the plane
}

TEST(Renderer, CubeMapCaptureSeesEachDirectionTheWayTheCubeLaysItOut) {
    RenderFixture f([&](engine::Scene& s) {
        box(s, "East", {10, 0, 0}, {1, 0, 0, 1}).transform().setLocalScale(glm::vec3(6.0f));
        box(s, "West", {-10, 0, 0}, {0, 1, 0, 1}).transform().setLocalScale(glm::vec3(6.0f));
        box(s, "AheadHigh", {0, 3, 10}, {0, 0, 1, 1}).transform().setLocalScale(glm::vec3(2.0f));
        box(s, "AboveAhead", {0, 10, 3}, {1, 1, 0, 1}).transform().setLocalScale(glm::vec3(2.0f));
    });
    REQUIRE_GL(f);
    auto cube = CubeMap::create(32);
    ASSERT_TRUE(f.renderer->captureCubeMap(*f.scene, {0, 0, 0}, *cube));
    auto isColour = [](glm::vec4 c, glm::vec3 want) { return glm::length(glm::vec3(c) - want) < 0.1f; };
    EXPECT_TRUE(isColour(cube->face(0).getPixel(16, 16), {1, 0, 0}));  // +x
    EXPECT_TRUE(isColour(cube->face(1).getPixel(16, 16), {0, 1, 0}));  // -x
    // +z face: the box above the horizon is in the upper half of the picture.
    // (3 m up at 10 m ahead: tan = 0.3 of the half-face, row 16 - 0.3 x 16 = 11.)
    EXPECT_TRUE(isColour(cube->face(4).getPixel(16, 11), {0, 0, 1}));
    EXPECT_FALSE(isColour(cube->face(4).getPixel(16, 21), {0, 0, 1}));
    // +y face: rows run towards +z, so the box above and ahead is in the lower half.
    EXPECT_TRUE(isColour(cube->face(2).getPixel(16, 21), {1, 1, 0}));
    EXPECT_FALSE(isColour(cube->face(2).getPixel(16, 11), {1, 1, 0}));
    // Each texel's direction agrees with what the capture saw there.
    EXPECT_NEAR(cube->direction(4, 16, 11).y / cube->direction(4, 16, 11).z, 0.3f, 0.05f);
    EXPECT_NEAR(cube->direction(2, 16, 21).z / cube->direction(2, 16, 21).y, 0.3f, 0.05f);
}

TEST(Renderer, LensFlaresShowTheLightUnlessSomethingStandsInFront) {
    engine::Object* wall = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& car = s.createObject("Car");
        car.transform().setPosition({0, 0, 20});
        box(s, "Body", {0, 0, 20}, {1, 1, 1, 1}).setParent(&car);  // the beacon sits inside its car's bounds
        engine::Object& beacon = s.createObject("Beacon", &car);
        beacon.transform().setLocalPosition({0, 0.2f, 0});
        auto& flare = beacon.addComponent<LensFlare>();
        flare.followSun = false;
        wall = &box(s, "Wall", {0, 0, 10}, {0.5f, 0.5f, 0.5f, 1});
        wall->transform().setLocalScale({4, 4, 0.5f});
        wall->setActive(false);
    });
    REQUIRE_GL(f);
    f.eng.frame(1.0 / 60.0);
    EXPECT_EQ(f.renderer->stats().flareSprites, 4);
    wall->setActive(true);
    f.eng.frame(1.0 / 60.0);
    EXPECT_EQ(f.renderer->stats().flareSprites, 0);
}

// A red light a metre in front of the left half of a lit wall reddens the wall there and nowhere
// out of its range; switched off, the wall is as before. Unlit surfaces ignore it.
TEST(Renderer, APointLightBrightensLitSurfacesWithinItsRangeOnly) {
    PointLight* light = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& wall = s.createObject("Wall");
        wall.transform().setPosition({0, 0, 10});
        wall.transform().setLocalScale({20, 20, 1});
        wall.addComponent<MeshRenderer>(Mesh::quad(), Material::create({0.8f, 0.8f, 0.8f, 1}));
        box(s, "Unlit", {-3, -3, 9}, {0.2f, 0.2f, 0.2f, 1}, false);
        engine::Object& o = s.createObject("Lamp");
        o.transform().setPosition({-3, 0, 9});
        light = &o.addComponent<PointLight>();
        light->color = {1, 0, 0};
        light->range = 2.5f;
        light->setEnabled(false);
    });
    REQUIRE_GL(f);
    f.lighting->def.sunIntensity = 0.0f;
    f.lighting->def.ambient = glm::vec3(0.25f);
    // The wall at x = -3 and x = +3 (6 m from the light), and the unlit box below the light.
    const int nearX = 20, farX = 44, row = 24;
    const glm::vec4 nearOff = f.pixel(nearX, row), farOff = f.pixel(farX, row), unlitOff = f.pixel(17, 39);
    EXPECT_EQ(f.renderer->stats().pointLights, 0);
    light->setEnabled(true);
    const glm::vec4 nearOn = f.pixel(nearX, row), farOn = f.pixel(farX, row), unlitOn = f.pixel(17, 39);
    EXPECT_EQ(f.renderer->stats().pointLights, 1);
    EXPECT_GT(nearOn.x, nearOff.x + 0.3f) << "the light's colour is added near it";
    EXPECT_NEAR(nearOn.y, nearOff.y, 0.01f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(farOn[c], farOff[c], 0.005f) << "out of range, channel " << c;
        EXPECT_NEAR(unlitOn[c], unlitOff[c], 0.005f) << "unlit, channel " << c;
    }
    // Brighter and closer means more; at the edge of its range it fades to nothing.
    light->intensity = 2.0f;
    EXPECT_GT(f.pixel(nearX, row).x, nearOn.x + 0.05f);
    light->range = 1.0f;  // the wall is exactly at the edge
    EXPECT_NEAR(f.pixel(nearX, row).x, nearOff.x, 0.01f);
}

// The lights a view uses: the nearest few that are on, whatever order the scene holds them in.
TEST(PointLight, ViewsTakeTheNearestLightsThatAreOn) {
    engine::Engine eng;
    engine::Scene scene(eng, "L");
    std::vector<PointLight*> lights;
    for (int i = 0; i < 12; ++i) {
        engine::Object& o = scene.createObject("L" + std::to_string(i));
        o.transform().setPosition({static_cast<float>((i * 7) % 12) * 10.0f, 0, 0});  // shuffled along x
        lights.push_back(&o.addComponent<PointLight>());
    }
    lights[0]->intensity = 0.0f;  // at x = 0, the nearest, but off
    lights[7]->range = 0.0f;      // at x = 10, no reach
    const auto picked = PointLight::nearest(lights, {-5, 0, 0});
    ASSERT_EQ(picked.size(), static_cast<size_t>(PointLight::kMaxPerView));
    for (size_t k = 0; k < picked.size(); ++k)
        EXPECT_EQ(picked[k]->transform().position().x, 20.0f + 10.0f * static_cast<float>(k)) << k;
    EXPECT_EQ(PointLight::nearest(lights, {}, 2).size(), 2u);
    // Falloff: full at the light, none at its range, smooth and falling in between.
    EXPECT_EQ(PointLight::falloff(0.0f, 5.0f), 1.0f);
    EXPECT_EQ(PointLight::falloff(5.0f, 5.0f), 0.0f);
    EXPECT_EQ(PointLight::falloff(1.0f, 0.0f), 0.0f);
    float last = 1.0f;
    for (float d = 0.25f; d <= 5.0f; d += 0.25f) {
        EXPECT_LT(PointLight::falloff(d, 5.0f), last) << d;
        last = PointLight::falloff(d, 5.0f);
    }
    EXPECT_LT(PointLight::falloff(4.9f, 5.0f), 0.002f) << "no step at the edge";
}

// What hides a flare: a mesh across the line of sight, small or large, hides it; a mesh whose
// bounds hold the line of sight but whose surface passes below it (the ground on a slope) does
// not, whether it is small enough to test exactly or so large that its bounds must do.
TEST(Renderer, LensFlaresAreHiddenBySurfacesNotByBoundsAroundThem) {
    struct Case {
        const char* name;
        int cells;        // of a 200 m plane: 10 -> 200 triangles, 60 -> 7200
        glm::vec3 euler;  // the plane's tilt
        glm::vec3 at;
        bool hidden;
    };
    const Case cases[] = {
        {"small slope below", 10, {10, 0, 0}, {0, -3, 0}, false},
        {"large slope below", 60, {10, 0, 0}, {0, -3, 0}, false},
        {"small wall across", 2, {-90, 0, 0}, {0, 0, 10}, true},
        {"large wall across", 60, {-90, 0, 0}, {0, 0, 10}, true},
    };
    for (const Case& c : cases) {
        RenderFixture f([&](engine::Scene& s) {
            engine::Object& ground = s.createObject("Ground");
            ground.transform().setPosition(c.at);
            ground.transform().setEulerAngles(c.euler);
            auto mat = Material::create({0.4f, 0.4f, 0.4f, 1});
            mat->doubleSided = true;
            ground.addComponent<MeshRenderer>(Mesh::plane(200.0f, c.cells), mat);
            engine::Object& beacon = s.createObject("Beacon");
            beacon.transform().setPosition({0, 0.2f, 20});
            beacon.addComponent<LensFlare>().followSun = false;
        });
        REQUIRE_GL(f);
        f.eng.frame(1.0 / 60.0);
        EXPECT_EQ(f.renderer->stats().flareSprites, c.hidden ? 0 : 4) << c.name;
    }
}

// The map's square follows the focus in whole texels: wherever the focus glides, a fixed point
// of the world keeps its place inside its texel (a shadow's edge does not crawl), and the focus
// stays within a texel of the centre.
TEST(ShadowMap, TheFittedSquareMovesInWholeTexels) {
    ShadowDef def;
    def.mapSize = 1024;
    def.radius = 20.0f;
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.4f, -0.8f, 0.45f));
    const glm::vec3 world(3.21f, 0.4f, -7.7f);
    const float texels = static_cast<float>(def.mapSize);
    auto texel = [&](const ShadowFit& fit) { return glm::vec2(fit.lookup * glm::vec4(world, 1.0f)) * texels; };
    const ShadowFit first = ShadowMap::fit({100.0f, 2.0f, -40.0f}, sun, def);
    const glm::vec2 t0 = texel(first);
    EXPECT_NEAR(first.texelSize, 40.0f / 1024.0f, 1e-6f);
    for (int step = 1; step < 40; ++step) {
        const glm::vec3 focus(100.0f + 0.0137f * static_cast<float>(step), 2.0f + 0.003f * static_cast<float>(step),
                              -40.0f - 0.0211f * static_cast<float>(step));
        const ShadowFit fit = ShadowMap::fit(focus, sun, def);
        const glm::vec2 d = texel(fit) - t0;
        EXPECT_NEAR(d.x, std::round(d.x), 0.01f) << "step " << step;
        EXPECT_NEAR(d.y, std::round(d.y), 0.01f) << "step " << step;
        EXPECT_LE(std::abs(glm::dot(focus - fit.center, fit.right)), fit.texelSize) << "step " << step;
        EXPECT_LE(std::abs(glm::dot(focus - fit.center, fit.up)), fit.texelSize) << "step " << step;
        EXPECT_TRUE(ShadowMap::covers(fit, focus));
        EXPECT_FALSE(ShadowMap::covers(fit, focus + fit.right * 19.0f)) << "the faded rim is not covered";
    }
    // Straight down the sun still gives a square (no degenerate axis).
    const ShadowFit noon = ShadowMap::fit({0, 0, 0}, {0, -1, 0}, def);
    EXPECT_NEAR(glm::length(glm::cross(noon.right, noon.up)), 1.0f, 1e-5f);
}

// A box over the ground under a slanting sun: with the map on, the ground where its shadow falls
// is dark, the open ground is as lit as without, and the blob shadow under the map's square is
// left out (the map draws the real one); with the map off nothing is cast and the blob shows.
TEST(Renderer, TheSunsShadowMapDarkensTheGroundBehindACaster) {
    engine::Object* caster = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& ground = s.createObject("Ground");
        ground.addComponent<MeshRenderer>(Mesh::plane(60.0f), Material::create({0.7f, 0.7f, 0.7f, 1}));
        caster = &box(s, "Caster", {0, 2, 0}, {0.8f, 0.3f, 0.3f, 1}, true);
        engine::Object& blob = s.createObject("Blob");
        blob.transform().setPosition({-6, 0.5f, 3});
        blob.addComponent<BlobShadow>();
    });
    REQUIRE_GL(f);
    f.camera->transform().setPosition({0, 20, 0});
    f.camera->transform().setEulerAngles({90, 0, 0});  // looking straight down, +x to the right
    f.lighting->def.sunDirection = glm::normalize(glm::vec3(1, -1, 0));
    f.lighting->shadowFocus = caster->handle();
    // On screen: the shadow at x = +2.5 m, open ground at x = -6 m, the blob at (-6, 3).
    const int shadowX = 37, openX = 20, row = 24, blobRow = 18;
    const glm::vec4 offShadow = f.pixel(shadowX, row), offOpen = f.pixel(openX, row), offBlob = f.pixel(openX, blobRow);
    EXPECT_EQ(f.renderer->stats().shadowTriangles, 0);
    EXPECT_NEAR(offShadow.x, offOpen.x, 0.01f) << "no shadow without the map";
    EXPECT_LT(offBlob.x, offOpen.x - 0.1f) << "the blob shows without the map";
    f.lighting->def.shadows.enabled = true;
    const glm::vec4 onShadow = f.pixel(shadowX, row), onOpen = f.pixel(openX, row), onBlob = f.pixel(openX, blobRow);
    EXPECT_GT(f.renderer->stats().shadowTriangles, 0);
    EXPECT_LT(onShadow.x, onOpen.x - 0.25f) << "the caster's shadow";
    EXPECT_NEAR(onOpen.x, offOpen.x, 0.01f) << "open ground keeps its light";
    EXPECT_NEAR(onBlob.x, onOpen.x, 0.01f) << "no blob where the map shades";
    // Moved along, the shadow goes with it.
    caster->transform().setPosition({-7.5f, 2, 0});
    EXPECT_NEAR(f.pixel(shadowX, row).x, onOpen.x, 0.01f);
    EXPECT_LT(f.pixel(openX, row).x, onOpen.x - 0.25f);
}

// A caster with a near and a far form casts with one of them: the one on screen, or the far one
// when the map asks for casters seen from farther than the camera stands.
TEST(Renderer, TheSunsMapDrawsOneFormOfEachCaster) {
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& car = s.createObject("Car");
        car.transform().setPosition({0, 0, 6});
        engine::Object& nearForm = s.createObject("Near", &car);
        nearForm.addComponent<MeshRenderer>(Mesh::sphere(), Material::create()).drawTo = 20.0f;
        engine::Object& farForm = s.createObject("Far", &car);
        farForm.addComponent<MeshRenderer>(Mesh::cube(), Material::create()).drawFrom = 20.0f;
    });
    REQUIRE_GL(f);
    f.lighting->def.shadows.enabled = true;
    const int sphere = static_cast<int>(Mesh::sphere()->triangleCount()), cube = static_cast<int>(Mesh::cube()->triangleCount());
    const struct {
        float casterForm;
        int triangles;
    } cases[] = {{0.0f, sphere}, {30.0f, cube}, {10.0f, sphere}};
    for (const auto& c : cases) {
        f.lighting->def.shadows.casterFormDistance = c.casterForm;
        f.pixel(0, 0);
        EXPECT_EQ(f.renderer->stats().shadowTriangles, c.triangles) << c.casterForm;
    }
}

// A white edge on black, slanted: with anti-aliasing the pixels it crosses take shades between the
// two; without, every pixel is one or the other.
TEST(Renderer, AntiAliasingBlendsTheScreenPicturesEdges) {
    RenderFixture f([](engine::Scene& s) { box(s, "Edge", {0, 0, 4}, {1, 1, 1, 1}).transform().setEulerAngles({0, 0, 27}); });
    REQUIRE_GL(f);
    f.camera->clear = CameraClear::SolidColor;
    f.camera->backgroundColor = {0, 0, 0, 1};
    auto blended = [&] {
        f.eng.frame(1.0 / 60.0);
        TexturePtr t = f.renderer->readFrame();
        int n = 0;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) {
                const float r = t->getPixel(x, y).x;
                n += r > 0.1f && r < 0.9f;
            }
        return n;
    };
    EXPECT_EQ(blended(), 0);
    f.camera->antiAliasing = 4;
    EXPECT_GT(blended(), 10);
    f.camera->antiAliasing = 1;
    EXPECT_EQ(blended(), 0) << "back to plain pixels";
}

// Each surface is drawn by a program built for just the features it uses; every mix of the ones
// that share code (light, reflection, highlight, shadows) must build, or those surfaces would fall
// back to a flat colour; the same on the per-vertex path. Texture, vertex colour and fog stand
// alone and ride along.
TEST(Renderer, EveryMixOfSurfaceFeaturesBuildsItsProgram) {
    test::LogCapture log;
    std::vector<engine::Object*> boxes;
    RenderFixture f([&](engine::Scene& s) {
        const auto tex = Texture::radial(8, 1.0f, {1, 1, 1});
        const auto cube = CubeMap::fromFunction(4, [](const glm::vec3& d) { return glm::vec4(glm::abs(d), 1.0f); });
        for (int bits = 0; bits < 8; ++bits) {
            auto m = Material::create({0.6f, 0.5f, 0.4f, 1});
            m->lit = bits & 1;
            m->reflection = bits & 2 ? cube : nullptr;
            m->reflectionStrength = bits & 2 ? 0.5f : 0.0f;
            m->specular = bits & 4 ? 0.5f : 0.0f;
            m->texture = bits % 3 ? tex : nullptr;
            m->vertexColor = bits % 3 == 1;
            engine::Object& o = s.createObject("Box");
            o.transform().setPosition({static_cast<float>(bits % 4) * 2.0f - 3.0f, static_cast<float>(bits / 4) * 2.0f - 1.0f, 12});
            o.addComponent<MeshRenderer>(Mesh::cube(), m);
            boxes.push_back(&o);
        }
        // A lamp by the left-hand boxes: the mixes come with and without point lights.
        engine::Object& lamp = s.createObject("Lamp");
        lamp.transform().setPosition({-3, 0, 11});
        lamp.addComponent<PointLight>().range = 3.0f;
    });
    REQUIRE_GL(f);
    f.lighting->shadowFocus = boxes.front()->handle();
    for (bool perVertex : {false, true})
        for (float softness : {-1.0f, 0.0f, 1.0f}) {  // no map, one lookup, four
            f.camera->perVertexLighting = perVertex;
            f.lighting->def.fog = softness >= 0.0f;
            f.lighting->def.shadows.enabled = softness >= 0.0f;
            f.lighting->def.shadows.softness = softness;
            f.pixel(0, 0);
            EXPECT_GE(f.renderer->stats().drawCalls, 8) << (perVertex ? "per vertex" : "per pixel");
        }
    for (const auto& line : log.lines) EXPECT_EQ(line.find("shader"), std::string::npos) << line;
}

// A smaller 3D picture repeats each of its pixels over the screen (with or without anti-aliasing),
// while the overlay drawn over it keeps every screen pixel.
TEST(Renderer, ARenderScaleCoarsensTheSceneButNotTheOverlay) {
    RenderFixture f([](engine::Scene& s) { box(s, "Edge", {0, 0, 4}, {1, 1, 1, 1}).transform().setEulerAngles({0, 0, 27}); });
    REQUIRE_GL(f);
    f.camera->clear = CameraClear::SolidColor;
    f.camera->backgroundColor = {0, 0, 0, 1};
    const struct {
        float scale;
        int samples;
        bool coarse;
    } cases[] = {{1.0f, 1, false}, {0.5f, 1, true}, {0.5f, 4, true}, {1.0f, 4, false}, {0.1f, 1, true}};
    for (const auto& c : cases) {
        f.camera->renderScale = c.scale;
        f.camera->antiAliasing = c.samples;
        DrawList2D line;
        line.addQuad({33, 0}, {34, 4}, {1, 0, 0, 1});  // one pixel wide, in the black top left
        f.renderer->submitOverlay(std::move(line));
        f.eng.frame(1.0 / 60.0);
        TexturePtr t = f.renderer->readFrame();
        ASSERT_EQ(t->width(), 64);
        // Blocks of 2 x 2 that differ inside: the scene's own pixel grid is finer than that.
        int mixedBlocks = 0;
        for (int y = 8; y + 1 < t->height(); y += 2)
            for (int x = 0; x + 1 < t->width(); x += 2) {
                const glm::vec4 a = t->getPixel(x, y);
                for (const glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(0, 1), glm::ivec2(1, 1)})
                    if (glm::length(t->getPixel(x + d.x, y + d.y) - a) > 0.02f) {
                        ++mixedBlocks;
                        break;
                    }
            }
        const std::string at = "scale " + std::to_string(c.scale) + ", samples " + std::to_string(c.samples);
        if (c.coarse)
            EXPECT_EQ(mixedBlocks, 0) << at;
        else
            EXPECT_GT(mixedBlocks, 5) << at;
        EXPECT_GT(t->getPixel(33, 2).x, 0.9f) << at;
        EXPECT_LT(t->getPixel(32, 2).x, 0.1f) << at << ": the overlay is drawn at the screen's resolution";
        EXPECT_LT(t->getPixel(34, 2).x, 0.1f) << at;
    }
}

// The cheap path lights the corners and blends between them: a lamp in the middle of a wall that
// reaches none of its corners leaves it dark, where the pixel path shows its pool. Under the sun the
// two paths agree on a mid-grey wall, and the haze is as thick as the distance of each pixel says.
TEST(Renderer, PerVertexLightingLightsTheCornersAndBlendsBetweenThem) {
    PointLight* lamp = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        engine::Object& wall = s.createObject("Wall");
        wall.transform().setPosition({0, 0, 10});
        wall.transform().setLocalScale({20, 20, 1});
        wall.addComponent<MeshRenderer>(Mesh::quad(), Material::create({0.5f, 0.5f, 0.5f, 1}));
        engine::Object& o = s.createObject("Lamp");
        o.transform().setPosition({0, 0, 9});
        lamp = &o.addComponent<PointLight>();
        lamp->color = {1, 0, 0};
        lamp->range = 2.5f;
    });
    REQUIRE_GL(f);
    f.lighting->def.sunIntensity = 0.0f;
    f.lighting->def.ambient = glm::vec3(0.25f);
    const glm::vec4 perPixel = f.pixel(32, 24);
    f.camera->perVertexLighting = true;
    const glm::vec4 perVertex = f.pixel(32, 24);
    EXPECT_GT(perPixel.x, perPixel.y + 0.3f) << "the pool of the lamp, lit per pixel";
    EXPECT_NEAR(perVertex.x, perVertex.y, 0.02f) << "no corner is in reach";

    lamp->setEnabled(false);
    f.lighting->def.sunIntensity = 1.0f;
    f.lighting->def.sunDirection = glm::normalize(glm::vec3(0.3f, -0.5f, 1.0f));
    const glm::vec4 sunVertex = f.pixel(32, 24);
    f.camera->perVertexLighting = false;
    const glm::vec4 sunPixel = f.pixel(32, 24);
    EXPECT_GT(sunVertex.x, perVertex.x + 0.1f) << "the sun lights the cheap path too";
    EXPECT_NEAR(sunVertex.x, sunPixel.x, 0.06f) << "mid-grey looks the same on both paths";

    // The wall's corners are 17 m away, its middle 10 m: the haze there is taken where it is.
    f.lighting->def.fog = true;
    f.lighting->def.fogFromSky = false;
    f.lighting->def.fogColor = {0, 0, 1};
    f.lighting->def.fogStart = 0.0f;
    f.lighting->def.fogEnd = 20.0f;
    f.camera->perVertexLighting = true;
    const glm::vec4 fogged = f.pixel(32, 24);
    EXPECT_NEAR(fogged.z, 0.5f * sunVertex.z + 0.5f, 0.04f);
    EXPECT_NEAR(fogged.x, 0.5f * sunVertex.x, 0.04f);
}

// A thing's near form gives way to its camera-facing card past the fade's start, the two sharing
// the band's pixels by a dither, and the card turns to whichever way it is seen from.
TEST(Renderer, FarCardsFaceTheCameraAndCrossOverWithTheirNearForms) {
    NearForms* near = nullptr;
    RenderFixture f([&](engine::Scene& s) {
        auto nearLook = Material::create({1, 0, 0, 1});
        nearLook->lit = false;
        auto card = Material::create({0, 0, 1, 1});
        card->lit = false;
        card->facesCamera = true;
        auto mesh = Mesh::create();
        const glm::vec3 centre(0.0f, 0.0f, 20.0f);
        // 4 m across: 8 pixels at 20 m.
        for (const glm::vec2 corner : {glm::vec2(-2.0f, -2.0f), glm::vec2(-2.0f, 2.0f), glm::vec2(2.0f, 2.0f), glm::vec2(2.0f, -2.0f)}) {
            mesh->positions.push_back(centre);
            mesh->uvs.push_back(corner);
            mesh->normals.push_back({0, 0, 1});
        }
        mesh->indices = {0, 1, 2, 0, 2, 3};  // clockwise as seen: the front
        mesh->markChanged();
        s.createObject("Card").addComponent<MeshRenderer>(mesh, card);
        near = &s.createObject("Near").addComponent<NearForms>();
        near->material = nearLook;
        near->farMaterial = card;
        Mesh form;
        form.append(*Mesh::cube(), glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(4.0f)));
        near->addPiece(centre, form);
    });
    REQUIRE_GL(f);
    struct Case {
        const char* name;
        float fadeStart, fadeLength;
        bool fromTheSide;
        int nearMin, nearMax, cardMin, cardMax;  // of a 5 x 5 patch at the middle
    };
    const Case cases[] = {
        {"near", 30.0f, 5.0f, false, 25, 25, 0, 0},
        {"far", 10.0f, 5.0f, false, 0, 0, 25, 25},
        {"far, seen from the side", 10.0f, 5.0f, true, 0, 0, 25, 25},
        {"half way through the band", 15.0f, 10.0f, false, 5, 20, 5, 20},
    };
    for (bool perVertex : {false, true}) {
        f.camera->perVertexLighting = perVertex;
        for (const Case& c : cases) {
            const std::string at = std::string(c.name) + (perVertex ? ", per vertex" : "");
            near->fadeStart = c.fadeStart;
            near->fadeLength = c.fadeLength;
            f.camera->transform().setPosition(c.fromTheSide ? glm::vec3(-20.0f, 0.0f, 20.0f) : glm::vec3(0.0f));
            f.camera->transform().setEulerAngles({0.0f, c.fromTheSide ? 90.0f : 0.0f, 0.0f});
            f.pixel(0, 0);
            f.pixel(0, 0);  // the near set follows the camera by a frame
            auto frame = f.renderer->readFrame();
            int nearPixels = 0, cardPixels = 0;
            for (int y = 22; y < 27; ++y) {
                for (int x = 30; x < 35; ++x) {
                    const glm::vec4 p = frame->getPixel(x, y);
                    nearPixels += p.x > 0.9f && p.z < 0.1f;
                    cardPixels += p.z > 0.9f && p.x < 0.1f;
                }
            }
            EXPECT_EQ(nearPixels + cardPixels, 25) << at << ": every pixel shows one form";
            EXPECT_GE(nearPixels, c.nearMin) << at;
            EXPECT_LE(nearPixels, c.nearMax) << at;
            EXPECT_GE(cardPixels, c.cardMin) << at;
            EXPECT_LE(cardPixels, c.cardMax) << at;
        }
    }
}

// Opaque draws go by their material's order before their distance: a road drawn before the ground
// it lies on wins the pixels where the two meet at the same depth, though the ground's centre is
// nearer the camera (the first drawn keeps a pixel of equal depth).
TEST(Renderer, OpaqueDrawsGoByOrderThenNearestFirst) {
    MaterialPtr ground;
    RenderFixture f([&](engine::Scene& s) {
        ground = Material::create({1, 0, 0, 1});
        ground->lit = false;
        engine::Object& g = s.createObject("Ground");
        g.transform().setPosition({0, 0, 10});
        g.transform().setLocalScale({20, 20, 1});
        g.addComponent<MeshRenderer>(Mesh::quad(), ground);
        auto road = Material::create({0, 1, 0, 1});
        road->lit = false;
        engine::Object& r = s.createObject("Road");
        r.transform().setPosition({3, 0, 10});
        r.transform().setLocalScale({4, 4, 1});
        r.addComponent<MeshRenderer>(Mesh::quad(), road);
    });
    REQUIRE_GL(f);
    const int roadX = 44, row = 24;  // the road's middle, 3 m right of the view's centre
    ground->drawOrder = 0;
    EXPECT_GT(f.pixel(roadX, row).x, 0.9f) << "same order: the nearer ground comes first and keeps the pixel";
    ground->drawOrder = 1;
    const glm::vec4 c = f.pixel(roadX, row);
    EXPECT_GT(c.y, 0.9f) << "the ground after the road";
    EXPECT_LT(c.x, 0.1f);
    EXPECT_GT(f.pixel(4, row).x, 0.9f) << "the ground still shows where nothing covers it";
}
