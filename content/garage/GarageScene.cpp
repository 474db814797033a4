/*
 * Builds the garage scene by creating objects and storing handles to them in the CamGarage
 * controller, which sits on the main camera. Register files the builder under the scene's name;
 * Build then makes the set, the camera with its sounds, the panels and the shop lists, and looks
 * up the camera stops in the set by name. The order matters, because some panels are parents of
 * later ones and buildPaintShop needs both CanvasPAINT and the camera. The helpers at the top draw
 * small textures in code or create an object and hand back its handle.
 */
#include "content/garage/GarageScene.h"

#include "content/cars/BodyUnwrap.h"
#include "content/garage/GarageSets.h"
#include "content/garage/PaintSprites.h"
#include "content/garage/GarageShopItems.h"

#include "game/core/StartUp.h"
#include "game/garage/BuyWarning.h"
#include "game/garage/CamGarage.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/GaragePainter.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/TexturePainter.h"
#include "game/garage/SmokeMenu.h"
#include "game/garage/TireMenu.h"
#include "game/ui/Toast.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <string>

namespace content::garage {
namespace {

using engine::render::Texture;
using engine::render::TexturePtr;

// A page dot: a soft disc, lit blue for the shown car, dim grey for the others.
TexturePtr dot(const glm::vec4& color) {
    const int n = 32;
    auto t = Texture::create(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Distance of the pixel's centre from the middle of the disc, scaled so that 1 is the
            // rim; the corners come out near 1.37.
            const float r = glm::length(glm::vec2(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f)) / (n / 2.0f);
            // Opaque up to r = 5/6, then fading to nothing at r = 1, which smooths the rim. At r =
            // 0.9 the factor is 0.6, and the corners clamp to 0.
            const float a = glm::clamp((1.0f - r) * 6.0f, 0.0f, 1.0f);
            t->setPixel(x, y, {glm::vec3(color) * (1.0f - 0.25f * r), color.w * a});
        }
    }
    t->filter = engine::render::TextureFilter::Linear;
    t->wrap = engine::render::TextureWrap::Clamp;
    t->apply();
    return t;
}

// Darkens the top and bottom bands under the panels and leaves the turntable clear.
TexturePtr edges() {
    // Drawn on the first call and shared afterwards, so building the scene again reuses the same
    // texture.
    static const TexturePtr tex = [] {
        const int w = 128, h = 72;
        auto t = Texture::create(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float v = (y + 0.5f) / h;
                const float top = glm::clamp((0.2f - v) / 0.2f, 0.0f, 1.0f);
                const float bottom = glm::clamp((v - 0.74f) / 0.26f, 0.0f, 1.0f);
                // The bands do not overlap, so alpha stays below 0.65. Row 0 has v = 0.007 and top
                // = 0.965, giving alpha 0.48; the last row reaches about 0.63; rows between v =
                // 0.2 and 0.74 are fully clear.
                t->setPixel(x, y, {0.0f, 0.02f, 0.06f, glm::clamp(0.5f * top + 0.65f * bottom, 0.0f, 0.8f)});
            }
        }
        t->filter = engine::render::TextureFilter::Linear;
        t->wrap = engine::render::TextureWrap::Clamp;
        t->apply();
        return t;
    }();
    return tex;
}

// Makes an empty object that serves as a switch through its active flag. It starts off unless the
// caller passes true.
engine::Handle<engine::Object> panel(engine::Scene& scene, engine::Object* parent, const char* name, bool on = false) {
    engine::Object& o = scene.createObject(name, parent);
    o.setActive(on);
    return o.handle();
}

// A missing set or an unknown name gives an empty handle instead of stopping the build, so code
// that uses these points has to allow for that.
engine::Handle<engine::Object> setPoint(engine::Object* set, const char* name) {
    engine::Object* o = set ? set->findDescendant(name) : nullptr;
    return o ? o->handle() : engine::Handle<engine::Object>();
}

// Without an audio mixer module the source is still created with its volume, pitch and loop flag,
// but no clip is assigned.
engine::Handle<engine::audio::AudioSource> sound(engine::Scene& scene, const char* name, const char* clip, float volume,
                                                 float pitch = 1.0f, bool loop = false) {
    auto& src = scene.createObject(name).addComponent<engine::audio::AudioSource>();
    if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) src.clip = mixer->clip(clip);
    src.volume = volume;
    src.pitch = pitch;
    src.loop = loop;
    return src.handle<engine::audio::AudioSource>();
}

// The paint panel "PAINT" under CanvasPAINT: the painter on the garage camera, the colour wheel,
// the four tool panels, the arrows and the sticker list.
void buildPaintShop(engine::Scene& scene, CamGarage& g, engine::render::Camera& camera) {
    // The parent comes from g.CanvasPAINT, so Build has to create that panel before it calls this.
    engine::Object& root = scene.createObject(PaintMenu::kObjectName, g.CanvasPAINT.get());
    auto& menu = root.addComponent<PaintMenu>();
    menu.myGarage = g.handle<CamGarage>();
    menu.allDecals = decalSprites();
    menu.ScrollContent = panel(scene, &root, "ScrollContent", true);
    menu.toolPaint = panel(scene, &root, "toolPaint");
    menu.toolDecal = panel(scene, &root, "toolDecal");
    menu.toolRender = panel(scene, &root, "toolRender");
    menu.toolRepaint = panel(scene, &root, "toolRepaint");
    menu.flecheLeft = panel(scene, &root, "flecheLeft");
    menu.flecheRight = panel(scene, &root, "flecheRight");

    // The picker and the menu refer to one another: the picker holds a handle to the menu, and the
    // menu one to the picker's object, which starts hidden.
    engine::Object& wheelObj = scene.createObject("ColorPicker", &root);
    wheelObj.setActive(false);
    auto& wheel = wheelObj.addComponent<ColorPicker>();
    wheel.imgColorPick = colourWheel();
    wheel.myPaintMenu = menu.handle<PaintMenu>();
    menu.ColorPicker = wheelObj.handle();

    engine::Object& painterObj = scene.createObject("TexturePainter", &root);
    auto& painter = painterObj.addComponent<TexturePainter>();
    painter.sceneCamera = camera.handle<engine::render::Camera>();
    // Taken from the body unwrap's constant, so the paint canvas follows if that size changes.
    painter.canvasPixels = content::kBodyTextureSize;
    painter.cursorPaint = paintCursorSprite();
    painter.brushSprite = paintBrushSprite();
    painter.repaintSprite = repaintSprite();
    // The first sticker is preselected. The empty check is needed because front() on an empty list
    // is undefined.
    painter.cursorDecal = menu.allDecals.empty() ? nullptr : menu.allDecals.front();
    menu.myTexturePainter = painter.handle<TexturePainter>();
    g.myPainter = menu.handle<PaintMenu>();
}

}  // namespace

void GarageScene::Register(engine::Engine& engine) {
    // Nothing is built at this point; the scene's content is made when the stored lambda is
    // called.
    engine.scenes().add(kName, [](engine::Scene& scene) { Build(scene); });
}

void GarageScene::Build(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    auto& startUp = scene.createObject("StartUp").addComponent<StartUp>();
    startUp.FromInGame = false;

    // The result may be null, and the lookups below check for it. The set's builder is added under
    // this key by registerGarageSets.
    engine::Object* set = scene.engine().assets().instantiate(scene, kGarageSet);
    scene.createObject("Toast").addComponent<Toast>();

    engine::Object& cam = scene.createObject("Main Camera");
    auto& camera = cam.addComponent<engine::render::Camera>();
    // Same field of view and near plane as the showroom viewing scene in GarageSets.cpp, so both
    // frame the car alike.
    camera.fieldOfView = 55.0f;
    camera.nearClip = 0.1f;
    camera.farClip = 120.0f;
    cam.addComponent<engine::audio::AudioListener>();
    auto& music = cam.addComponent<engine::audio::AudioSource>();
    if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) music.clip = mixer->clip("music");
    music.loop = true;
    music.volume = 0.45f;
    music.bus = engine::audio::Bus::Music;

    auto& g = cam.addComponent<CamGarage>();
    cam.addComponent<GaragePainter>();  // the panels, drawn over the garage view
    g.music = music.handle<engine::audio::AudioSource>();
    g.audioIAP = sound(scene, "IAPSound", "coins", 0.8f);
    g.audioViewMove = sound(scene, "ViewMoveSound", "click", 0.5f, 0.6f);
    // Looped at volume 0, so it stays silent until something raises the volume.
    g.audioSkidmark = sound(scene, "SkidSound", "squeal", 0.0f, 1.0f, true);
    g.backdrop = edges();
    g.pointOn = dot({0.35f, 0.7f, 1.0f, 1.0f});
    g.pointOff = dot({0.55f, 0.58f, 0.65f, 0.6f});
    // These names must match the markers made in buildGarageSet; a renamed marker still compiles
    // but leaves an empty handle. CarSpot hangs under the turntable, not directly under the set,
    // hence the search through descendants.
    g.carSpot = setPoint(set, "CarSpot");
    g.CustumView_Tire = setPoint(set, "CustumView_Tire");
    g.CustumView_TireLook = setPoint(set, "CustumView_TireLook");
    g.CustumView_Smoke = setPoint(set, "CustumView_Smoke");
    g.CustumView_SmokeLook = setPoint(set, "CustumView_SmokeLook");
    g.CustumView_Buy = setPoint(set, "CustumView_Buy");
    g.CustumView_BuyLook = setPoint(set, "CustumView_BuyLook");
    for (const char* name : {"SmokeParticles1", "SmokeParticles2"}) {
        engine::Object* o = set ? set->findDescendant(name) : nullptr;
        // A missing object or emitter is skipped, so the list may hold fewer than two handles. The
        // set creates both emitters with emission off.
        if (auto* e = o ? o->getComponent<engine::render::ParticleEmitter>() : nullptr) {
            g.SmokeParticles.push_back(e->handle<engine::render::ParticleEmitter>());
        }
    }

    // The panels the controller switches; it draws each one while it is on.
    engine::Object& canvas = scene.createObject("Canvas");
    g.CanvasCAR = panel(scene, &canvas, "CanvasCAR", true);
    engine::Object* car = g.CanvasCAR.get();
    // The overlay has to exist before the coin and video panels, which are its children. The coin
    // panel has its own flag on while the overlay is off.
    g.lockOverlay = panel(scene, car, "LockOverlay");
    g.lockOverlay.get()->addComponent<BuyWarning>();
    g.m_unLockCoin = panel(scene, g.lockOverlay.get(), "UnlockCoin", true);
    g.m_videoWithCarBtn = panel(scene, g.lockOverlay.get(), "VideoWithCar");
    g.waitOverlay = panel(scene, car, "WaitOverlay");
    g.m_BtnJiXu = panel(scene, car, "BtnJiXu", true);
    g.CanvasTIRE = panel(scene, &canvas, "CanvasTIRE");
    g.CanvasSMOKE = panel(scene, &canvas, "CanvasSMOKE");
    g.CanvasBUY = panel(scene, &canvas, "CanvasBUY");
    g.CanvasPAINT = panel(scene, &canvas, "CanvasPAINT");
    g.FPS = panel(scene, &canvas, "FPS");
    // Placed after CanvasPAINT is stored, since the paint shop is attached beneath it.
    buildPaintShop(scene, g, camera);
    g.txtColorPick = colourWheel();
    g.guiColorPick = panel(scene, g.CanvasCAR.get(), "ColorPick");

    // Names go by position in the shop list, not by ID, so reordering the items shifts the labels.
    static constexpr const char* kTireNames[] = {"钢圈", "镀铬", "黑色运动", "金色", "白色", "红边"};
    static constexpr const char* kSmokeNames[] = {"白烟", "黑烟", "红烟", "蓝烟", "绿烟", "黄烟", "橙烟", "紫烟"};
    auto& tires = g.CanvasTIRE.get()->addComponent<TireMenu>();
    auto& smokes = g.CanvasSMOKE.get()->addComponent<SmokeMenu>();
    tires.myGarage = smokes.myGarage = g.handle<CamGarage>();
    size_t i = 0;
    for (const TireItem& t : tireItems()) {
        // Past the six names the label falls back to the ID: a seventh tyre with ID 9 would read
        // "轮胎 9". Tyres carry plain white as their colour, whereas the smokes below pass their
        // own.
        tires.items.push_back({t.ID, t.CoinNeeded, glm::vec4(1.0f), i < std::size(kTireNames) ? kTireNames[i] : "轮胎 " + std::to_string(t.ID), false, {}});
        ++i;
    }
    // The position starts again from 0 for the smoke names, of which there are eight.
    i = 0;
    for (const SmokeItem& s : smokeItems()) {
        smokes.items.push_back({s.ID, s.CoinNeeded, s.SmokeColor, i < std::size(kSmokeNames) ? kSmokeNames[i] : "烟雾 " + std::to_string(s.ID), false, {}});
        ++i;
    }
}

}  // namespace content::garage
