// Shared fixture of the menu tests: a headless engine on a temporary data folder with the GUI (and
// the skin with the menu's styles), a mixer without a device, touches and keys fed as the platform
// would, the menu scene as the game builds it, a city stand-in that builds over many frames, and
// optionally a web client pointed at a closed port on this machine. newRun() is the next launch.
#pragma once

#include "content/assets/PackagedAssets.h"
#include "content/gui/MainGuiSkin.h"
#include "content/menu/MenuScene.h"
#include "content/menu/MenuSkin.h"
#include "content/menu/SplashScene.h"
#include "engine/ui/GuiFixture.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/menu/Menu46.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Key.h"
#include "engine/scene/Scene.h"
#include "engine/services/WebClient.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace menu_test {

struct MenuRunDef {
    int width = 800;
    int height = 480;
    bool web = false;  // a web client, reporting to statHost
    // Port 9 on this machine: nothing listens, the request fails at once and nothing leaves.
    std::string statHost = "http://127.0.0.1:9";
    int cityStages = 200;  // the city stand-in builds one stage per frame: 0.9 * n / stages
    bool garage = false;   // whether a "Garage" scene exists
    bool splash = false;   // open on the splash, as a windowed start does, instead of the menu
};

class MenuRun {
public:
    explicit MenuRun(MenuRunDef d = {}) : def(d) {
        m_previousSink = engine::setLogSink([this](engine::LogLevel level, double, std::string_view msg) {
            log.emplace_back(msg);
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(msg);
        });
        dir = std::filesystem::temp_directory_path() /
            ("vantorra-menu-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        newRun();
    }
    ~MenuRun() {
        eng.reset();
        engine::setLogSink(m_previousSink);
        Config = ConfigState{};
        Menu46::loadingLevel.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A fresh process on the same data folder, opening the menu.
    void newRun() {
        eng.reset();
        Config = ConfigState{};
        Menu46::loadingLevel.reset();
        engine::EngineDef d;
        d.screenWidth = def.width;
        d.screenHeight = def.height;
        d.dataDir = dir.string();
        eng = std::make_unique<engine::Engine>(d);
        feeder = &eng->addModule(std::make_unique<test::InputFeeder>());
        engine::audio::AudioMixerDef mix;
        mix.openDevice = false;
        mixer = &eng->addModule(std::make_unique<engine::audio::AudioMixer>(mix));
        gui = &eng->addModule(std::make_unique<engine::ui::Gui>());
        if (def.web) {
            eng->addModule(std::make_unique<engine::WebClient>());
            SettingsKeys::stathost.write(eng->store(), def.statHost);
            eng->store().save();
        }
        static const engine::ui::GuiSkinPtr skin = [] {
            auto s = content::MainGuiSkin::Build();  // painting it takes a while: once per process
            content::MenuSkin::AddStyles(*s);
            return s;
        }();
        gui->registerSkin(skin);
        content::registerPackagedAssets(*eng);  // the click sound
        content::MenuScene::Register(*eng);
        eng->scenes().addAlias("Menu", "menu");
        std::vector<engine::SceneManager::Stage> city(static_cast<size_t>(std::max(def.cityStages, 1)),
                                                      [](engine::Scene&) {});
        eng->scenes().add("FreeFlight", std::move(city));
        if (def.garage) eng->scenes().add("Garage", [](engine::Scene&) {});
        content::SplashScene::Register(*eng);
        StartUp::Install(*eng);
        eng->scenes().load(def.splash ? content::SplashScene::kName : "Menu");
        frame();
    }

    engine::Scene& scene() { return *eng->scene(); }
    std::string sceneName() { return eng->scene() ? eng->scene()->name() : std::string(); }
    Menu46* menu() {
        engine::Object* o = eng->scene() ? eng->scene()->findIncludingInactive("Menu") : nullptr;
        return o ? o->getComponent<Menu46>() : nullptr;
    }
    void frame() { eng->frame(1.0 / 60.0); }
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) frame();
    }
    // A finger (or the mouse) down and up on the middle of a control, found where this screen
    // size drew it.
    bool tap(const std::string& control, bool mouse = false) {
        frame();  // the control is drawn in the current panel
        const engine::ui::Rect* r = ScreenPainter::LastDrawn(control);
        if (!r) return false;
        const glm::vec2 p{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
        feeder->pending.push_back([=](engine::Input& in) {
            if (!mouse) return in.touchDown(0, p.x, p.y);
            in.mouseMove(p.x, p.y);
            in.mouseButtonEvent(0, true);
        });
        frame();
        feeder->pending.push_back([=](engine::Input& in) {
            if (!mouse) return in.touchUp(0, p.x, p.y);
            in.mouseButtonEvent(0, false);
        });
        frame();
        frame();
        return true;
    }
    void press(engine::Key k) {
        feeder->pending.push_back([=](engine::Input& in) { in.keyEvent(k, true); });
        frame();
        feeder->pending.push_back([=](engine::Input& in) { in.keyEvent(k, false); });
        frame();
    }
    int events(const std::string& name, const std::string& with = {}) const {
        int n = 0;
        for (const std::string& e : eng->events().recent()) {
            if (e.find("\"event\":\"" + name + "\"") != std::string::npos && e.find(with) != std::string::npos) ++n;
        }
        return n;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : log) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // The store as the next launch opens it: only what was saved.
    std::unique_ptr<engine::SettingsStore> onDisk() const { return engine::SettingsStore::open(dir.string()); }

    MenuRunDef def;
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    test::InputFeeder* feeder = nullptr;
    engine::audio::AudioMixer* mixer = nullptr;
    engine::ui::Gui* gui = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> warnings;

private:
    engine::LogSink m_previousSink;
};

}  // namespace menu_test
