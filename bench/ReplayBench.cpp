// What recording, the ghost and the replay files cost: capturing and storing one physics step of
// the police car, a ghost car drawn at 1280x720 (offscreen, Mesa's software driver here) against
// the same view without it (also frame for frame in turns, against a ghost of every part of the
// car), and reading a 150 s best run back (its size is the "bytes" counter).
#include "content/cars/PoliceCars.h"

#include "game/car/RunFiles.h"
#include "game/car/RunRecording.h"
#include "game/core/Config.h"
#include "game/core/SimulationVersion.h"
#include "game/drive/RunRecorder.h"

#include "bench/BenchGround.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

struct CarScene {
    engine::Engine eng;
    engine::Object* car = nullptr;
    engine::Object* ghost = nullptr;

    explicit CarScene(bool withGhost) : eng(def()) {
        engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
        engine::physics::installPhysics(eng);
        content::registerPoliceCars(eng);
        eng.scenes().add("cars", [this, withGhost](engine::Scene& s) {
            engine::Scene::Batch batch(s);
            bench::laySunlitAsphalt(s);
            car = &content::buildPoliceCar(s, 1, {0, 0.05f, 0});
            if (withGhost) {
                ghost = &content::buildRecordedCar(s, 1, true);
                ghost->transform().setPosition({2.5f, 0.0f, 4.0f});
            }
            engine::Object& cam = s.createObject("Camera");
            cam.addComponent<engine::render::Camera>();
            cam.transform().setPosition({-3.0f, 3.0f, -9.0f});
            cam.transform().lookAt({1.0f, 0.5f, 2.0f});
        });
        eng.scenes().load("cars");
        for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60.0);
    }
    static engine::EngineDef def() {
        engine::EngineDef d;
        d.screenWidth = 1280;
        d.screenHeight = 720;
        return d;
    }
};

// One step of the recorder: the car's state read and quantised into the run.
void BM_RecordStep(benchmark::State& state) {
    CarScene s(false);
    RunRecording run;
    float progress = 0.0f;
    for (auto _ : state) {
        progress += 0.001f;
        if (!run.add(RunRecorder::Capture(*s.car, progress))) run.clear();
    }
}
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMicrosecond);

// A frame at 1280x720 with the ghost in view (1) and without it (0): the difference is its drawing.
void BM_GhostFrameRendered(benchmark::State& state) {
    CarScene s(state.range(0) != 0);
    auto r = std::make_unique<engine::render::Renderer>(engine::render::RendererDef{});
    if (!r->ok()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    s.eng.addModule(std::move(r));
    for (int i = 0; i < 3; ++i) s.eng.frame(1.0 / 60.0);
    for (auto _ : state) s.eng.frame(1.0 / 60.0);
}
BENCHMARK(BM_GhostFrameRendered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The ghost as it was first made, for comparison: every part of the car's looks (near and far
// forms, lamps, plates, beacons, four wheels) a see-through draw of its own.
engine::Object& everyPartGhost(engine::Scene& s) {
    engine::Object& root = s.createObject("EveryPartGhost");
    content::buildPoliceCarLook(s, root, 1);
    for (const auto& w : content::policeCarDef(1).wheels) {
        engine::Object& rim = s.createObject("Rim", &root);
        rim.transform().setLocalPosition(w.attach - glm::vec3(0.0f, w.restLength, 0.0f));
        rim.transform().setLocalScale({content::kPoliceTyreWidth, w.radius * 2.0f, w.radius * 2.0f});
        rim.addComponent<engine::render::MeshRenderer>(engine::render::Mesh::cube(), engine::render::Material::create({0.05f, 0.05f, 0.05f, 1.0f}));
    }
    for (engine::render::MeshRenderer* r : root.getComponentsInChildren<engine::render::MeshRenderer>(true)) {
        auto m = std::make_shared<engine::render::Material>(*r->material);
        m->transparent = true;
        m->color = glm::vec4(glm::mix(glm::vec3(m->color), glm::vec3(0.55f, 0.8f, 1.0f), 0.35f), 0.38f);
        m->reflection = nullptr;
        m->reflectionStrength = 0.0f;
        r->material = std::move(m);
    }
    return root;
}

// What the ghost adds to a finished frame at 1280x720: frames without and with it taken in turn,
// so the machine's load falls on both alike; the counters are medians (ms) of each and of the
// pairs' differences. Arg 0: the ghost as every part of the car, see-through; 1: the game's ghost.
void BM_GhostCostInTurns(benchmark::State& state) {
    CarScene s(true);
    engine::render::RendererDef def;
    def.finishRender = true;
    auto r = std::make_unique<engine::render::Renderer>(def);
    if (!r->ok()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    s.eng.addModule(std::move(r));
    engine::Object* ghost = s.ghost;
    if (state.range(0) == 0) {
        engine::Object& old = everyPartGhost(*s.eng.scene());
        old.transform().setPosition(ghost->transform().position());
        ghost->setActive(false);
        ghost = &old;
    }
    // Shown and hidden by the camera's mask, so the scene's own bookkeeping of an object switched
    // on and off stays out of the figures.
    constexpr int kGhostLayer = 30;
    for (engine::render::MeshRenderer* r : ghost->getComponentsInChildren<engine::render::MeshRenderer>(true)) r->object().setLayer(kGhostLayer);
    auto* camera = s.eng.scene()->findObjectOfType<engine::render::Camera>();
    for (int i = 0; i < 3; ++i) s.eng.frame(1.0 / 60.0);
    std::vector<double> without, with, added;
    auto timed = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        s.eng.frame(1.0 / 60.0);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    auto shown = [&](bool on) {
        if (on) {
            camera->cullingMask |= 1u << kGhostLayer;
        } else {
            camera->cullingMask &= ~(1u << kGhostLayer);
        }
        return timed();
    };
    bool ghostFirst = false;  // the order swaps each pair, so a frame's place in the pair weighs on neither
    for (auto _ : state) {
        double a = 0.0, b = 0.0;
        if (ghostFirst) {
            b = shown(true);
            a = shown(false);
        } else {
            a = shown(false);
            b = shown(true);
        }
        ghostFirst = !ghostFirst;
        without.push_back(a);
        with.push_back(b);
        added.push_back(b - a);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["without_ms"] = median(without);
    state.counters["with_ms"] = median(with);
    state.counters["ghost_ms"] = median(added);
}
BENCHMARK(BM_GhostCostInTurns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

RunRecording longDrive(float seconds) {
    RunRecording r;
    r.simulation = SimulationVersion();
    r.mission = 7;
    r.won = true;
    float heading = 0.0f, spin = 0.0f;
    glm::vec3 pos{0.0f};
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        const float t = static_cast<float>(i) * 0.02f;
        const float speed = 20.0f + 10.0f * std::sin(t * 0.2f);
        heading += 0.02f * 0.5f * std::sin(t * 0.3f);
        pos += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * speed * 0.02f;
        spin = std::fmod(spin + speed / 0.33f * 0.02f * 57.3f, 360.0f);
        RunFrame f;
        f.position = pos;
        f.rotation = glm::angleAxis(heading, glm::vec3(0, 1, 0));
        for (auto& w : f.wheels) w = {0.08f + 0.01f * std::sin(t * 5.0f), 15.0f * std::sin(t), spin, std::sin(t * 0.5f) > 0.3f ? 0.7f : 0.0f};
        f.drifting = std::sin(t * 0.5f) > 0.3f;
        f.points = i * 2;
        f.progress = t / 5.0f;
        r.add(f);
    }
    return r;
}

// Reading a 150 s best run back, as a mission's launch does.
void BM_LoadBestRun(benchmark::State& state) {
    engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    const std::string dir = (std::filesystem::temp_directory_path() / ("vantorra-replaybench-" + std::to_string(getpid()))).string();
    longDrive(150.0f).save(dir + ".run");
    for (auto _ : state) {
        auto r = RunFiles::Load(dir + ".run");
        benchmark::DoNotOptimize(r);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + ".run"));
    std::filesystem::remove(dir + ".run");
}
BENCHMARK(BM_LoadBestRun)->Unit(benchmark::kMillisecond);

}  // namespace
