/*
 * Assembles the whole menu scene in one pass: the showroom set, a camera placed by it, the cars on
 * their turntable, music, services, and a Menu46 with its panels, pictures and credits. Register
 * hands Build to the engine's scene list under kName. The set may fail to appear, so what depends
 * on it is guarded or has a fallback, and the menu is still built. The three backdrop and icon
 * textures are painted on first use and shared by later builds.
 */
#include "content/menu/MenuScene.h"

#include "content/garage/GarageSets.h"
#include "content/menu/MenuSkin.h"

#include "game/core/Config.h"
#include "game/core/StartUp.h"
#include "game/menu/CreditText.h"
#include "game/menu/Menu46.h"
#include "game/menu/NotificationService.h"
#include "game/ui/Toast.h"
#include "game/core/PublisherService.h"
#include "game/menu/RotateYMenu.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace content {
namespace {

using engine::render::Texture;
using engine::render::TexturePtr;

// The edges may run downwards: smooth(0.30, 0.0, v) is 1 at v 0, 0.5 at v 0.15 and 0 from 0.30 on.
// They must not be equal, since their difference is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Over the showroom: dark bands at the top and bottom so the title, the records and the buttons
// read well over the lights, the middle left clear for the car.
TexturePtr vignette() {
    // Painted once, on the first call. Later calls return the same texture, so a change made
    // through one holder shows for the others too.
    static const TexturePtr tex = [] {
        const int w = 128, h = 72;
        auto t = Texture::create(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
                // In the middle column the alpha is about 0.55 at the top, 0 between v 0.30 and
                // 0.58, and about 0.65 at the bottom. The last term adds up to 0.35 towards the
                // sides, so the bottom corners would come to about 1.0 and are held at 0.9.
                const float a = 0.55f * smooth(0.30f, 0.0f, v) + 0.65f * smooth(0.58f, 1.0f, v) +
                    0.35f * (u - 0.5f) * (u - 0.5f) * 4.0f;
                t->setPixel(x, y, {0.01f, 0.02f, 0.06f, glm::clamp(a, 0.0f, 0.9f)});
            }
        }
        t->filter = engine::render::TextureFilter::Linear;
        t->wrap = engine::render::TextureWrap::Clamp;
        t->apply();
        return t;
    }();
    return tex;
}

// Behind the full-screen pages: night blue with a glow in the middle and faint speed lines.
TexturePtr pageBackdrop() {
    static const TexturePtr tex = [] {
        const int w = 320, h = 180;
        auto t = Texture::create(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
                glm::vec3 c = glm::mix(glm::vec3(0.10f, 0.17f, 0.34f), glm::vec3(0.02f, 0.04f, 0.10f), v);
                // A bell-shaped glow, strongest just above the middle at v 0.42 and falling off
                // faster with height than with width.
                const float glow = std::exp(-((u - 0.5f) * (u - 0.5f) * 6.0f + (v - 0.42f) * (v - 0.42f) * 10.0f));
                c += glm::vec3(0.10f, 0.14f, 0.26f) * glow;
                // Nine slanted stripes across the width, each about 1.4 pixels wide. The 10 keeps
                // the value positive: u * 9 - v * 3 can fall to almost -3, and fmod of a negative
                // number is negative or zero, which would pass the test below and light up the
                // whole corner.
                const float stripe = std::fmod(u * 9.0f - v * 3.0f + 10.0f, 1.0f);
                if (stripe < 0.04f) c += glm::vec3(0.03f, 0.05f, 0.09f);
                t->setPixel(x, y, {c, 1.0f});
            }
        }
        t->filter = engine::render::TextureFilter::Linear;
        t->wrap = engine::render::TextureWrap::Clamp;
        t->apply();
        return t;
    }();
    return tex;
}

// The reminders' icon: a police-blue disc with a white ring.
TexturePtr notificationIcon() {
    static const TexturePtr tex = [] {
        const int n = 64;
        auto t = Texture::create(n, n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Distance from the centre in units of the radius, so 1 is the rim of the disc at
                // any n.
                const float r = glm::length(glm::vec2(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f)) / (n / 2.0f);
                glm::vec4 c{0.12f, 0.33f, 0.78f, r < 1.0f ? 1.0f : 0.0f};
                // Lies wholly inside the disc, leaving a blue edge outside the ring from 0.9 to 1.
                if (r > 0.78f && r < 0.9f) c = {1, 1, 1, 1};
                t->setPixel(x, y, c);
            }
        }
        t->apply();
        return t;
    }();
    return tex;
}

// Returns a handle for the Menu46 fields to keep. Parents matter: the uiPub pages below are made
// under uiPub, not under the menu's root.
engine::Handle<engine::Object> panel(engine::Scene& scene, engine::Object& parent, const char* name) {
    engine::Object& o = scene.createObject(name, &parent);
    o.setActive(false);  // the menu shows its panels itself
    return o.handle();
}

}  // namespace

void MenuScene::Register(engine::Engine& engine) {
    MenuSkin::Register(engine);
    engine.scenes().add(kName, [](engine::Scene& scene) { Build(scene); });
}

void MenuScene::Build(engine::Scene& scene) {
    // Has to be a named local: it lasts until Build returns, while an unnamed one would end on
    // this line.
    engine::Scene::Batch batch(scene);
    auto& startUp = scene.createObject("StartUp").addComponent<StartUp>();
    startUp.FromInGame = false;

    // Can be null, so each later use of the set checks it first.
    engine::Object* set = scene.engine().assets().instantiate(scene, garage::kMenuSet);

    engine::Object& cam = scene.createObject("Main Camera");
    // The set says where its camera stands; the car sits between the records and the buttons.
    engine::Object* stop = set ? set->child("MenuCameraStop") : nullptr;
    engine::Object* look = set ? set->child("MenuCameraLook") : nullptr;
    // Without the set's markers the camera stands at a fixed spot facing just above the origin.
    // The position is set before lookAt because the direction is worked out from it.
    cam.transform().setPosition(stop ? stop->transform().position() : glm::vec3(0.0f, 2.9f, -12.0f));
    cam.transform().lookAt(look ? look->transform().position() : glm::vec3(0.0f, 0.35f, 0.0f));
    auto& camera = cam.addComponent<engine::render::Camera>();
    camera.fieldOfView = 50.0f;
    camera.nearClip = 0.2f;
    camera.farClip = 200.0f;
    cam.addComponent<engine::audio::AudioListener>();

    // The three models on the lot's turntable; the player's own car among them when it is one of
    // the three.
    if (engine::Object* cars = set ? set->findDescendant("Cars") : nullptr) {
        auto& turn = cars->addComponent<RotateYMenu>();
        turn.rotationSpeedInit = 14.0f;
        if (engine::Object* c = cars->child("Car1")) turn.Car1 = c->handle();
        if (engine::Object* c = cars->child("Car2")) turn.Car2 = c->handle();
        if (engine::Object* c = cars->child("Car3")) turn.Car3 = c->handle();
        // Config.CAR counts from 1 and the turntable from 0: car 2 gives index 1 and shows "Car2".
        // A car outside 1 to 3 has no model here, so the first one is shown.
        const int shown = Config.CAR >= 1 && Config.CAR <= 3 ? Config.CAR - 1 : 0;
        for (int i = 1; i <= 3; ++i) {
            if (engine::Object* c = cars->child("Car" + std::to_string(i))) c->setActive(i - 1 == shown);
        }
        // Called last, when the handles are filled in and exactly the chosen model, if present,
        // has been switched on.
        turn.SetCarActive(shown);
    }

    engine::Object& musicObj = scene.createObject("Music");
    auto& music = musicObj.addComponent<engine::audio::AudioSource>();
    // Without a mixer module the source is still set up, just with no clip assigned.
    if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) music.clip = mixer->clip("music");
    music.loop = true;
    music.volume = 0.45f;
    music.bus = engine::audio::Bus::Music;

    scene.createObject("Toast").addComponent<Toast>();
    // The names come from the services' own constants, so renaming one there carries over to this
    // object.
    scene.createObject(std::string(NotificationService::kObjectName)).addComponent<NotificationService>();
    scene.createObject(std::string(PublisherService::kObjectName)).addComponent<PublisherService>();

    engine::Object& root = scene.createObject("Menu");
    auto& menu = root.addComponent<Menu46>();
    menu.uiMenu = panel(scene, root, "uiMenu");
    menu.uiOption = panel(scene, root, "uiOption");
    menu.uiAbout = panel(scene, root, "uiAbout");
    menu.uiPub = panel(scene, root, "uiPub");
    // The handle was filled just above, so it can be dereferenced here; this line must stay after
    // the creation of uiPub.
    engine::Object& pub = *menu.uiPub.get();
    menu.uiPubIas = panel(scene, pub, "uiPubIas");
    menu.uiPubQuit = panel(scene, pub, "uiPubQuit");
    menu.uiPubQuitYN = panel(scene, pub, "uiPubQuitYN");
    menu.uiPubQuitYNR = panel(scene, pub, "uiPubQuitYNR");
    menu.uiLoading = panel(scene, root, "uiLoading");
    menu.uiAds = panel(scene, root, "uiAds");
    menu.uiStoryMode = panel(scene, root, "uiStoryMode");
    menu.IASi6 = panel(scene, root, "IASi6");
    if (set) menu.my3DModel = set->handle();
    menu.background1 = vignette();
    menu.background2 = pageBackdrop();
    menu.LargeIcon = notificationIcon();
    menu.music = music.handle<engine::audio::AudioSource>();
    menu.storyModeAppId = "vantorra.storymode";
    if (set) {
        for (auto* r : set->getComponentsInChildren<engine::render::MeshRenderer>(true)) {
            // rfind from position 0 is a prefix test: "glass-screen" matches, "dark glass" does
            // not. A material shared by several renderers is added once for each of them, so the
            // list can hold duplicates.
            if (r->material && r->material->name.rfind("glass", 0) == 0) menu.MatTransparent.push_back(r->material);
        }
    }

    // Needs uiAbout to exist already. The panel is still inactive while the credits component is
    // added and its texts are filled in.
    auto& credits = menu.uiAbout.get()->addComponent<CreditText>();
    credits.gameName = "Vantorra";
    credits.developer = "Vantorra 工作室 · 2026";
    credits.contact = "support@vantorra.example";
    credits.composer = "Vantorra 合成器";
    credits.contributorsTitle = "鸣谢";
    credits.assetCredit = "字体 : 文泉驿微米黑";
}

}  // namespace content
