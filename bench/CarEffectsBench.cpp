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
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkidMarks.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/VehicleEffects.h"
#include "engine/vehicle/VehicleSound.h"

#include <benchmark/benchmark.h>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// How many screens' worth of pixels the view's puffs cover (their triangles as the particle pass
// lays them out, counted on a 320 x 180 grid): what the software rasteriser pays for smoke, and
// unlike a time on a shared machine the same on every run.
double smokeFill(engine::Scene& scene, const engine::render::Camera& cam, float aspect) {
    engine::render::ParticlePass pass;
    const engine::render::RenderView view = engine::render::RenderView::of(cam, aspect);
    pass.build(scene.findObjectsOfType<engine::render::ParticleEmitter>(), view);
    const glm::mat4 toClip = view.proj * view.view;
    constexpr int kW = 320, kH = 180;
    auto screen = [&](std::uint32_t i) {
        const auto& p = pass.vertices()[i].position;
        const glm::vec4 c = toClip * glm::vec4(p[0], p[1], p[2], 1.0f);
        return glm::vec2((c.x / c.w * 0.5f + 0.5f) * kW, (c.y / c.w * 0.5f + 0.5f) * kH);
    };
    long covered = 0;
    const auto& idx = pass.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec2 a = screen(idx[t]), b = screen(idx[t + 1]), c = screen(idx[t + 2]);
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0.0f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(kW - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(kH - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float w0 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                const float w1 = (c.x - b.x) * (q.y - b.y) - (c.y - b.y) * (q.x - b.x);
                const float w2 = (a.x - c.x) * (q.y - c.y) - (a.y - c.y) * (q.x - c.x);
                const bool in = area > 0.0f ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
                if (in) ++covered;
            }
        }
    }
    return static_cast<double>(covered) / (kW * kH);
}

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
    bool addRenderer(bool finish = false) {
        auto r = std::make_unique<engine::render::Renderer>(engine::render::RendererDef{.finishRender = finish});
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
    // Taken here, at the same frame of the same slide every run, so builds compare.
    const double fill = smokeFill(*s.eng.scene(), *s.eng.scene()->findObjectOfType<engine::render::Camera>(), 1280.0f / 720.0f);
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
    state.counters["smoke_screens"] = fill;
}

void BM_SlideHeadless(benchmark::State& state) { run(state, false, static_cast<int>(state.range(0))); }
void BM_SlideRendered(benchmark::State& state) { run(state, true, static_cast<int>(state.range(0))); }

// Argument: 0 the bare car, 1 marks only, 2 smoke and flame only, 3 everything with the sound.
// Rendered, the CPU column is the whole process's (the software rasteriser's threads included): on
// a shared machine it says what a frame costs far more steadily than the wall clock does.
BENCHMARK(BM_SlideHeadless)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlideRendered)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

// The effects' drawing cost measured in pairs: every iteration draws one frame with the effects
// shown and one with them (argument: 1 the marks, 2 the smoke and flame, 3 both) hidden from the
// camera (their layer masked; they go on simulating), in alternating order, each waited for to the
// last pixel. A busy shared machine slows both frames of a pair alike, so the median difference of
// pairs holds where two separate runs' times do not. Beside the wall clock, the CPU the pair's
// difference takes in the whole process (the rasteriser's threads) and in the main thread alone
// (vertex shading, binning, the pass's own work): an idle machine's frame pays at least the
// latter and about the former spread over its cores.
void BM_SlideRenderedPaired(benchmark::State& state) {
    SlideScene s(3);
    for (int i = 0; i < 720; ++i) s.frame();
    // Taken here, at the same frame of the same slide every run, so builds compare.
    const double fill = smokeFill(*s.eng.scene(), *s.eng.scene()->findObjectOfType<engine::render::Camera>(), 1280.0f / 720.0f);
    if (!s.addRenderer(true)) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    constexpr int kHidden = 31;
    const auto what = state.range(0);  // 1 the marks, 2 the smoke and flame, 3 both
    if (what & 2) {
        for (auto* e : s.eng.scene()->findObjectsOfType<engine::render::ParticleEmitter>()) e->object().setLayer(kHidden);
    }
    if (auto* marks = s.eng.scene()->findObjectOfType<engine::render::SkidMarks>(); marks && (what & 1)) {
        marks->object().setLayer(kHidden);
    }
    auto* cam = s.eng.scene()->findObjectOfType<engine::render::Camera>();
    for (int i = 0; i < 3; ++i) s.frame();
    std::vector<double> shown, hidden, diff, cpuDiff, mainDiff;
    struct Cost {
        double wall, cpu, main;  // ms
    };
    auto cpuMs = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    auto timed = [&](bool show) {
        cam->cullingMask = show ? 0xffffffffu : ~(1u << kHidden);
        const double c0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), m0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        s.frame();
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return Cost{wall, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c0, cpuMs(CLOCK_THREAD_CPUTIME_ID) - m0};
    };
    bool showFirst = true;
    for (auto _ : state) {
        Cost a{}, b{};
        if (showFirst) {
            a = timed(true);
            b = timed(false);
        } else {
            b = timed(false);
            a = timed(true);
        }
        showFirst = !showFirst;
        shown.push_back(a.wall);
        hidden.push_back(b.wall);
        diff.push_back(a.wall - b.wall);
        cpuDiff.push_back(a.cpu - b.cpu);
        mainDiff.push_back(a.main - b.main);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["shown_ms"] = median(shown);
    state.counters["hidden_ms"] = median(hidden);
    state.counters["effects_ms"] = median(diff);
    state.counters["effects_cpu_ms"] = median(cpuDiff);
    state.counters["effects_main_ms"] = median(mainDiff);
    state.counters["smoke_screens"] = fill;
}
BENCHMARK(BM_SlideRenderedPaired)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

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
