// Shared fixture of the garage tests: a headless engine on a temporary data folder with the GUI
// and the game's skin, a mixer without a device, touches and keys fed as the platform would, the
// garage scene as the game builds it, and stand-ins for the menu and the city. Settings written
// before a run are what the device already holds; newRun() is the next launch.
#pragma once

#include "content/assets/PackagedAssets.h"
#include "content/garage/GarageContent.h"
#include "content/garage/GarageScene.h"
#include "content/gui/MainGuiSkin.h"
#include "engine/ui/GuiFixture.h"
#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/garage/CamGarage.h"
#include "game/garage/CarInfo.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Key.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace garage_test {

class GarageRun {
public:
    using Preset = std::function<void(engine::SettingsStore&)>;

    explicit GarageRun(Preset preset = {}, int width = 800, int height = 480, float audioTime = 0.0f)
        : m_width(width), m_height(height), m_audioTime(audioTime) {
        m_previousSink = engine::setLogSink([this](engine::LogLevel level, double, std::string_view msg) {
            log.emplace_back(msg);
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(msg);
        });
        dir = std::filesystem::temp_directory_path() /
            ("vantorra-garage-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        newRun(std::move(preset));
    }
    // The garage on a folder the caller prepared and keeps (a forked child's run).
    struct OnFolder {
        std::filesystem::path dir;
    };
    explicit GarageRun(OnFolder folder) : m_width(800), m_height(480), m_audioTime(0.0f), m_keepDir(true) {
        m_previousSink = engine::setLogSink([this](engine::LogLevel level, double, std::string_view msg) {
            log.emplace_back(msg);
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(msg);
        });
        dir = std::move(folder.dir);
        newRun();
    }
    ~GarageRun() {
        eng.reset();
        engine::setLogSink(m_previousSink);
        Config = ConfigState{};
        std::error_code ec;
        if (!m_keepDir) std::filesystem::remove_all(dir, ec);
    }

    // A fresh process on the same data folder, opening the garage.
    void newRun(Preset preset = {}) {
        eng.reset();
        Config = ConfigState{};
        engine::EngineDef d;
        d.screenWidth = m_width;
        d.screenHeight = m_height;
        d.dataDir = dir.string();
        eng = std::make_unique<engine::Engine>(d);
        engine::physics::installPhysics(*eng);  // the paint shop casts touches on the body
        if (preset) {
            preset(eng->store());
            eng->store().save();
        }
        feeder = &eng->addModule(std::make_unique<test::InputFeeder>());
        engine::audio::AudioMixerDef mix;
        mix.openDevice = false;
        mixer = &eng->addModule(std::make_unique<engine::audio::AudioMixer>(mix));
        gui = &eng->addModule(std::make_unique<engine::ui::Gui>());
        static const engine::ui::GuiSkinPtr skin = content::MainGuiSkin::Build();  // once per process
        gui->registerSkin(skin);
        content::registerPackagedAssets(*eng);
        content::garage::registerGarageContent(*eng);
        content::garage::GarageScene::Register(*eng);
        eng->scenes().add("Menu", [](engine::Scene&) {});
        eng->scenes().add("FreeFlight", [](engine::Scene&) {});
        StartUp::Install(*eng);
        Config.AudioTime = m_audioTime;  // where the menu left its music
        eng->scenes().load("Garage");
        frame();
        frame();  // the other nine cars are made a frame after the first
    }

    std::string sceneName() { return eng->scene() ? eng->scene()->name() : std::string(); }
    CamGarage* garage() {
        engine::Object* o = eng->scene() ? eng->scene()->findIncludingInactive("Main Camera") : nullptr;
        return o ? o->getComponent<CamGarage>() : nullptr;
    }
    CamGarage& g() {
        CamGarage* c = garage();
        if (!c) throw std::runtime_error("no garage in this scene");
        return *c;
    }
    std::string shownId() {
        CarInfo* info = garage() ? garage()->shownCarInfo() : nullptr;
        return info ? info->ID : std::string();
    }
    bool up(const engine::Handle<engine::Object>& h) { return h.get() && h.get()->activeInHierarchy(); }

    void frame() { eng->frame(1.0 / 60.0); }
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) frame();
    }
    // A finger down and up on the middle of a control, found where this screen size drew it.
    bool tap(const std::string& control) {
        frame();
        const engine::ui::Rect* r = ScreenPainter::LastDrawn(control);
        if (!r) return false;
        const glm::vec2 p{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
        feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, p.x, p.y); });
        frame();
        feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, p.x, p.y); });
        frame();
        frame();
        return true;
    }
    // A drag with one finger from a to b (screen pixels from the top left) over n frames.
    void drag(glm::vec2 a, glm::vec2 b, int n = 20) {
        feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, a.x, a.y); });
        frame();
        for (int i = 1; i <= n; ++i) {
            const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / n);
            feeder->pending.push_back([=](engine::Input& in) { in.touchMove(0, p.x, p.y); });
            frame();
        }
        feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, b.x, b.y); });
        frame();
    }
    void press(engine::Key k) {
        feeder->pending.push_back([=](engine::Input& in) { in.keyEvent(k, true); });
        frame();
        feeder->pending.push_back([=](engine::Input& in) { in.keyEvent(k, false); });
        frame();
    }
    bool logged(const std::string& part) const {
        for (const auto& l : log) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // The store as the next launch opens it: only what was saved.
    std::unique_ptr<engine::SettingsStore> onDisk() const { return engine::SettingsStore::open(dir.string()); }

    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    test::InputFeeder* feeder = nullptr;
    engine::audio::AudioMixer* mixer = nullptr;
    engine::ui::Gui* gui = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> warnings;

private:
    int m_width, m_height;
    float m_audioTime;
    bool m_keepDir = false;
    engine::LogSink m_previousSink;
};

}  // namespace garage_test
