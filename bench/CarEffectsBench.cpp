// What a car's sound and effects cost at their busiest: the test car slid sideways (all four
// wheels smoking and marking, the ring of marks full), with and without its VehicleEffects and
// VehicleSound, headless and rendered offscreen at 1280x720 (Mesa's software driver here). The
// difference between a pair is the effects' own cost. Also the mixer mixing the car's voices.
#include "content/TestCar.h"

#include "bench/BenchGround.h"

#include "engine/app/Engine.h"
#include "engine/base/Quat.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkidMarks.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/VehicleEffects.h"
#include "engine/vehicle/VehicleSound.h"

#include <benchmark/benchmark.h>

namespace {

struct SlideScene {
    engine::Engine eng;
    engine::render::Renderer* renderer = nullptr;
    engine::audio::AudioMixer* mixer = nullptr;
    engine::Object* car = nullptr;

    // What of the car's effects to carry: 0 none, 1 marks, 2 smoke and flame, 3 everything.
    SlideScene(int effects) : eng(def()) {
        engine::physics::installPhysics(eng);
        mixer = &eng.addModule(std::make_unique<engine::audio::AudioMixer>(
            engine::audio::AudioMixerDef{.sampleRate = 48000, .openDevice = false, .soundDir = {}}));
        eng.scenes().add("slide", [this, effects](engine::Scene& s) {
            engine::Scene::Batch batch(s);
            bench::laySunlitAsphalt(s);
            s.createObject("SkidMarks").addComponent<engine::render::SkidMarks>();
            car = &content::buildTestCar(s, {0, 0.05f, 0});
            if (effects) {
                if (effects == 3) car->addComponent<engine::vehicle::VehicleSound>();
                auto& fx = car->addComponent<engine::vehicle::VehicleEffects>();
                fx.exhaustPipes = {{-0.5f, 0.35f, -2.3f}, {0.5f, 0.35f, -2.3f}};
                fx.skidMarks = effects != 2;
                fx.smokeRate = effects == 1 ? 0.0f : fx.smokeRate;
            }
            engine::Object& cam = s.createObject("Camera");
            cam.addComponent<engine::render::Camera>();
        });
        eng.scenes().load("slide");
    }
    // The renderer joins after the warm-up: a software renderer would take minutes over it.
    bool addRenderer() {
        auto r = std::make_unique<engine::render::Renderer>(engine::render::RendererDef{});
        if (!r->ok()) return false;
        renderer = &eng.addModule(std::move(r));
        return true;
    }
    static engine::EngineDef def() {
        engine::EngineDef d;
        d.screenWidth = 1280;
        d.screenHeight = 720;
        return d;
    }
    // One frame of a sideways slide at 12 m/s, the camera trailing as the chase camera does.
    void frame() {
        // Held upright and square, the car slides for ever without rolling over.
        auto* rb = car->getComponent<engine::physics::RigidBody>();
        car->transform().setRotation(engine::quat::identity());
        rb->setAngularVelocity(glm::vec3(0.0f));
        rb->setVelocity({10.0f, 0.0f, 4.0f});
        // Long runs start the slide again at the other end of the ground rather than leave it.
        glm::vec3 at = car->transform().position();
        if (at.x > 600.0f) car->transform().setPosition({-600.0f, at.y, -240.0f});
        glm::vec3 p = car->transform().position();
        engine::Object* cam = eng.scene()->find("Camera");
        cam->transform().setPosition(p + glm::vec3(-8.0f, 3.0f, -3.0f));
        cam->transform().lookAt(p);
        eng.frame(1.0 / 60.0);
    }
};

void run(benchmark::State& state, bool render, int effects) {
    SlideScene s(effects);
    // 12 s of sliding: the smoke at its steady count and well over 100 m of marks laid.
    for (int i = 0; i < 720; ++i) s.frame();
    if (render && !s.addRenderer()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    for (int i = 0; i < 3; ++i) s.frame();
    for (auto _ : state) s.frame();
    if (auto* marks = s.eng.scene()->findObjectOfType<engine::render::SkidMarks>()) {
        state.counters["mark_segments"] = marks->segmentCount();
    }
    if (auto* fx = s.car->getComponent<engine::vehicle::VehicleEffects>()) state.counters["smoke_particles"] = fx->smokeParticles();
}

void BM_SlideHeadless(benchmark::State& state) { run(state, false, static_cast<int>(state.range(0))); }
void BM_SlideRendered(benchmark::State& state) { run(state, true, static_cast<int>(state.range(0))); }

// Argument: 0 the bare car, 1 marks only, 2 smoke and flame only, 3 everything with the sound.
// Rendered, the CPU column is the whole process's (the software rasteriser's threads included): on
// a shared machine it says what a frame costs far more steadily than the wall clock does.
BENCHMARK(BM_SlideHeadless)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlideRendered)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

// The mixer's share (on the audio thread in the game): one frame's worth of samples with the
// sliding car's voices playing.
void BM_MixSlidingCarVoices(benchmark::State& state) {
    SlideScene s(3);
    for (int i = 0; i < 120; ++i) s.frame();
    std::vector<float> out(800 * 2);
    for (auto _ : state) s.mixer->mix(out.data(), 800);
    state.counters["voices"] = static_cast<double>(s.mixer->activeVoices());
}
BENCHMARK(BM_MixSlidingCarVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
