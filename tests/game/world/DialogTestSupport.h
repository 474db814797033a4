// Shared fixture of the dialog tests: a headless engine with the GUI module and a touch feeder,
// the skin, and a driving scene holding the dialog layer, a drift HUD canvas and the services.
// Config starts from its defaults with the catalogue built and the screen's virtual GUI space.
#pragma once

#include "content/gui/DialogScene.h"
#include "content/gui/MainGuiSkin.h"
#include "engine/ui/GuiFixture.h"
#include "game/core/Config.h"
#include "game/core/InitMissions.h"
#include "game/core/ScreenMetrics.h"
#include "game/drive/ManageDialog.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace dialog_test {

class DialogScene {
public:
    explicit DialogScene(int w = 800, int h = 480) {
        Config = ConfigState{};
        InitMissions::setAllMissions();
        ScreenMetrics::compute(w, h, 0.0f).applyToConfig();
        m_previousSink = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
        dir = std::filesystem::temp_directory_path() / ("vantorra-dialogs-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::EngineDef def;
        def.screenWidth = w;
        def.screenHeight = h;
        def.dataDir = dir.string();
        eng = std::make_unique<engine::Engine>(def);
        feeder = &eng->addModule(std::make_unique<test::InputFeeder>());
        gui = &eng->addModule(std::make_unique<engine::ui::Gui>());
        static const engine::ui::GuiSkinPtr skin = content::MainGuiSkin::Build();  // painting it takes a while
        Config.guiskin = skin;
        content::DialogScene::RegisterAssets(*eng);
        eng->scenes().add("FreeFlight", [](engine::Scene& s) {
            s.createObject(std::string(ManageDialog::kCanvasDrift));
            content::DialogScene::Build(s);
        });
        eng->scenes().add("Garage", [](engine::Scene&) {});
        eng->scenes().add("menu", [](engine::Scene&) {});
        eng->scenes().load("FreeFlight");
        frame();
    }
    ~DialogScene() {
        eng.reset();
        engine::setLogSink(m_previousSink);
        Config = ConfigState{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    engine::Scene& scene() { return *eng->scene(); }
    ManageDialog& dialogs() { return *ManageDialog::Of(scene()); }
    template <class T>
    T& screen(const char* box) {
        return *scene().findIncludingInactive(box)->getComponent<T>();
    }
    void frame(double dt = 1.0 / 60.0) { eng->frame(dt); }
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) frame();
    }
    // A finger down and up at a point of the screen (pixels from the top left).
    void tap(glm::vec2 p) {
        feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, p.x, p.y); });
        frame();
        feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, p.x, p.y); });
        frame();
        frame();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    test::InputFeeder* feeder = nullptr;
    engine::ui::Gui* gui = nullptr;

private:
    engine::LogSink m_previousSink;
};

}  // namespace dialog_test
