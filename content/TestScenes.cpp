#include "content/TestScenes.h"

#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

namespace content {
namespace {

// Turns its object about y at a steady rate, in the physics step like anything that moves.
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90.0f;
    void onFixedUpdate() override {
        transform().rotate({0.0f, degreesPerSecond * engine().time().deltaTime(), 0.0f});
    }
};

// Reports one event a second, so a run's JSON shows the scheduler and the clock at work.
class Heartbeat : public engine::Component {
public:
    void onStart() override {
        invokeRepeating("Beat", 1.0f, 1.0f, [this] {
            ++m_beats;
            engine().emit("heartbeat", engine::JsonLine().add("beats", m_beats));
        });
    }

private:
    int m_beats = 0;
};

}  // namespace

void registerTestScenes(engine::Engine& engine) {
    engine.scenes().add("Sandbox", [](engine::Scene& scene) {
        scene.createObject("Heartbeat").addComponent<Heartbeat>();
        for (int i = 0; i < 8; ++i) {
            engine::Object& o = scene.createObject(fmt::format("Spinner{}", i));
            o.transform().setPosition({static_cast<float>(i) * 3.0f - 10.5f, 1.0f, 10.0f});
            o.addComponent<Spinner>().degreesPerSecond = 30.0f + 15.0f * static_cast<float>(i);
        }
    });
    // Ten stages so that a background load of it moves a progress bar.
    std::vector<engine::SceneManager::Stage> stages;
    for (int s = 0; s < 10; ++s) {
        stages.push_back([s](engine::Scene& scene) {
            for (int i = 0; i < 1000; ++i) {
                engine::Object& o = scene.createObject(fmt::format("Box{}", s * 1000 + i));
                o.transform().setPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(s * 10 + i / 100)});
                o.addComponent<Spinner>();
            }
        });
    }
    engine.scenes().add("Stress", std::move(stages));
}

}  // namespace content
