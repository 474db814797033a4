#include "game/core/StartUp.h"

#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"

#include "engine/audio/AudioMixer.h"

#include "game/core/AdvertisingService.h"
#include "game/core/AnalyticsService.h"
#include "game/core/Config.h"
#include "game/core/CosSinFast.h"
#include "game/core/CrossPromotionService.h"
#include "game/core/InitMissions.h"
#include "game/core/PackagedAssets.h"
#include "game/core/ScreenWatcher.h"
#include "game/core/SettingsKeys.h"
#include "game/core/SettingsLoader.h"
#include "game/core/Utils.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace {

const char* csBool(bool b) { return b ? "True" : "False"; }

template <class Service>
void packageStandIn(engine::AssetRegistry& assets, std::string_view name) {
    if (assets.has(name)) return;
    assets.add(std::string(name), [name](engine::Scene& scene) -> engine::Object& {
        engine::Object& o = scene.createObject(std::string(name));
        o.addComponent<Service>();
        return o;
    });
}

}  // namespace

void StartUp::Install(engine::Engine& eng) {
    packageStandIn<AnalyticsService>(eng.assets(), kAnalytics);
    packageStandIn<CrossPromotionService>(eng.assets(), kIASController);
    packageStandIn<AdvertisingService>(eng.assets(), kAdmob);
    eng.addSceneSystemFactory([](engine::Scene& scene) { InitOnce(scene.engine()); });
    if (!eng.module<ScreenWatcher>()) eng.addModule(std::make_unique<ScreenWatcher>());
}

void StartUp::InitOnce(engine::Engine& eng) {
    if (Config.isInitailzed) return;
    const double t = eng.time().time();

    // A driving game is watched, not touched, for long stretches: keep the screen on. (The quality
    // level has no engine switch yet.)
    eng.setScreenSleepAllowed(false);
    eng.time().setTargetFrameRate(kTargetFrameRate);

    InitMissions::setAllMissions();

    const engine::SettingsStore& store = eng.store();
    SettingsLoader::LoadSettings(store);
    SettingsLoader::FallBackToPackagedAssets(eng.assets());
    const bool soundOff = SettingsLoader::LoadSound(store);
    PauseAllAudio(eng, soundOff);
    SettingsLoader::LoadPub(store);
    InputBindings::Load(store);
    InputBindings::ApplyAxes(eng.input());
    PlayerOptions::Load(store);
    PlayerOptions::ApplyAll(eng);

    // The screen's class and GUI space depend on the UI scale just loaded.
    ScreenWatcher::Apply(eng);
    if (Config.DEBUG) {
        Utils::Log(t, fmt::format("Mini : {} - Tablette : {} - MiniTablette : {} - DPI : {}({})", csBool(Config.Mini), csBool(Config.Tablette), csBool(Config.MiniTablette), Config.screenDPI, eng.screen().width));
    }

    LoadSkin(eng);
    CosSinFast::InitTab();
    Config.isInitailzed = true;
}

void StartUp::LoadPub() { SettingsLoader::LoadPub(engine().store()); }

void StartUp::LoadSkin(engine::Engine& eng) {
    // Called once per process, from the one-time block. Without a GUI module (some tests) or a
    // registered "MainGui", Config.guiskin stays null and GUI code draws with the defaults.
    auto* gui = eng.module<engine::ui::Gui>();
    Config.guiskin = gui ? gui->loadSkin(PackagedAssets::kMainGui) : nullptr;
    if (Config.guiskin) {
        gui->setSkin(Config.guiskin);
    } else {
        Utils::Log(eng.time().time(),
                   fmt::format("GUI skin '{}': not registered; GUI uses its defaults", PackagedAssets::kMainGui));
    }
}

void StartUp::PauseAllAudio(engine::Engine& eng, bool paused) {
    engine::logf(engine::LogLevel::Debug, "audio: pause all = {}", paused);
    // Tests and tools may run without a mixer; the switch then only goes to the log.
    if (auto* mixer = eng.module<engine::audio::AudioMixer>()) mixer->setPaused(paused);
}

void StartUp::onCreate() {
    InitOnce(engine());

    // Every scene registers its own controls container (the controls layer may do it too); the
    // previous scene's reads as null by itself, so a scene without one leaves nothing dangling.
    if (engine::Object* allControl = scene().findIncludingInactive(kAllControl)) {
        Config.AllControl = allControl->handle();
    }

    ensureSharedObjects();

    if (FromInGame) {
        // Once a scene forced drift handling, every later driving scene keeps it. The car builder
        // reads it when it makes the car (policeCarDef).
        Config.MODE_DRIFT = forceModeNormalDrift == 2 || Config.MODE_DRIFT;
        engine::logf(engine::LogLevel::Debug, "vehicle: {} handling preset", Config.MODE_DRIFT ? "drift" : "custom");
        if (initCAR) createPlayer();
    }

    Config.checkLowFps = SettingsKeys::checklowfps.read(engine().store()) < 2;
}

void StartUp::ensureSharedObjects() {
    engine::AssetRegistry& assets = engine().assets();
    const double t = engine().time().time();
    for (std::string_view name : {kClicButton, kAnalytics, kIASController, kAdmob}) {
        if (scene().findIncludingInactive(name)) continue;
        if (!assets.has(name)) {
            Utils::Log(t, fmt::format("shared object '{}' is not packaged; skipped", name));
            continue;
        }
        engine::Object* o = assets.instantiate(scene(), name);
        if (!o) continue;
        o->setName(std::string(name));
        if (name == kAdmob) {
            if (auto* ads = o->getComponentInChildren<AdvertisingService>(true)) ads->preloadInterstitial();
        }
    }
}

void StartUp::createPlayer() {
    const engine::SettingsStore& store = engine().store();
    glm::vec3 pos{SettingsKeys::lastposX.read(store), SettingsKeys::lastposY.read(store), SettingsKeys::lastposZ.read(store)};
    // A position kept by an older city, whose places reached past the wall's square, starts from
    // its nearest point inside instead (the nearest mission spot is found from there).
    const glm::vec3 inside{std::clamp(pos.x, -kPlaceHalfWorld, kPlaceHalfWorld), pos.y,
                           std::clamp(pos.z, -kPlaceHalfWorld, kPlaceHalfWorld)};
    if (inside != pos) {
        engine::logf(engine::LogLevel::Info, "start-up: the saved position ({:.1f}, {:.1f}) lies outside the city; starting from ({:.1f}, {:.1f})",
                     pos.x, pos.z, inside.x, inside.z);
        pos = inside;
    }
    const std::string asset = PackagedAssets::car(Config.CAR);
    if (!engine().assets().has(asset)) {
        engine::logf(engine::LogLevel::Warning, "start-up: player car '{}' is not packaged; no car in this scene",
                     asset);
        return;
    }
    engine::Object* car = engine().assets().instantiate(scene(), asset, pos, engine::quat::identity());
    if (!car) return;
    car->setName(std::string(kPlayer));
    m_player = car->handle();
    engine().emit("player", engine::JsonLine().add("car", Config.CAR).add("x", pos.x).add("y", pos.y).add("z", pos.z));
}

engine::Object* StartUp::player() const { return m_player.get(); }
