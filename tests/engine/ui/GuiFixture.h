// A headless engine with the Gui module, one scene, a component whose GUI pass runs a test's
// function, and touches fed at the start of the next frame (as the platform would).
#pragma once

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <functional>
#include <vector>

namespace test {

class InputFeeder : public engine::EngineModule {
public:
    std::vector<std::function<void(engine::Input&)>> pending;
    void beginFrame(engine::Engine& e) override {
        for (auto& f : pending) f(e.input());
        pending.clear();
    }
};

class GuiPass : public engine::Component {
public:
    std::function<void(engine::ui::Gui&)> fn;
    void onGui() override {
        if (fn) fn(*engine().module<engine::ui::Gui>());
    }
};

struct GuiFixture {
    engine::Engine eng;
    InputFeeder* feeder;
    engine::ui::Gui* gui;
    engine::Scene* scene = nullptr;
    GuiPass* pass = nullptr;

    explicit GuiFixture(int w = 800, int h = 480, bool unseen = false) : eng(def(w, h, unseen)) {
        feeder = &eng.addModule(std::make_unique<InputFeeder>());
        gui = &eng.addModule(std::make_unique<engine::ui::Gui>());
        eng.scenes().add("G", [this](engine::Scene& s) { pass = &s.createObject("Pass").addComponent<GuiPass>(); });
        eng.scenes().load("G");
        scene = eng.scene();
    }
    static engine::EngineDef def(int w, int h, bool unseen) {
        engine::EngineDef d;
        d.screenWidth = w;
        d.screenHeight = h;
        d.unseen = unseen;
        return d;
    }
    void frame() { eng.frame(1.0 / 60.0); }
    // Positions in screen pixels from the top left.
    void down(float x, float y) {
        feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, x, y); });
        frame();
    }
    void move(float x, float y) {
        feeder->pending.push_back([=](engine::Input& in) { in.touchMove(0, x, y); });
        frame();
    }
    void up(float x, float y) {
        feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, x, y); });
        frame();
    }
};

}  // namespace test
