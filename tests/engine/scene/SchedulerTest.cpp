/*
 * Steps an engine with chosen frame lengths and checks what hangs on its clock: physics steps,
 * calls scheduled on a component, and coroutine sequences. The fixture's log records what ran, so
 * both the order and the frame of each event can be checked. Calls and sequences belong to the
 * component that started them and end when its object is destroyed. At time scale 0 physics steps,
 * scheduled calls and waits in seconds stand still.
 */
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::Scene;

struct Host : engine::Component {};

struct Fixture : testing::Test {
    Engine eng;
    // The scene owns the component. Once a test has destroyed its object and run a frame, this
    // pointer must not be used.
    Host* host = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        eng.scenes().add("t", [](Scene& s) { s.createObject("host").addComponent<Host>(); });
        eng.scenes().load("t");
        host = eng.scene()->findObjectOfType<Host>(true);
    }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
};

TEST_F(Fixture, FixedStepAccumulatorRunsWholeStepsAndBoundsSlowFrames) {
    struct Counter : engine::Component {
        int steps = 0;
        void onFixedUpdate() override { ++steps; }
    };
    auto& c = eng.scene()->createObject("c").addComponent<Counter>();
    struct Case {
        double dt;
        int frames;
        int steps;
    };
    // 1/60 s frames: 3 steps per 5 frames; 0.05 s frames carry the remainder; a 2 s hitch is capped.
    for (const Case& k : {Case{1.0 / 60, 60, 50}, Case{0.05, 10, 25}, Case{2.0, 1, engine::Time::kMaxStepsPerFrame}}) {
        c.steps = 0;
        for (int i = 0; i < k.frames; ++i) eng.frame(k.dt);
        // With steps of 0.02 s, 60 frames of 1/60 s make 1 s and 50 steps, and 10 frames of 0.05 s
        // make 0.5 s and 25. The 2 s frame would ask for 100 and stops at the cap. The engine is
        // not reset between cases, so leftover time and rounding may shift a count by one.
        EXPECT_NEAR(c.steps, k.steps, 1) << "dt " << k.dt;
    }
    eng.time().setTimeScale(0.0f);
    c.steps = 0;
    frames(10);
    EXPECT_EQ(c.steps, 0) << "time scale 0 runs no physics";
    eng.time().setTimeScale(-1.0f);
    EXPECT_EQ(eng.time().timeScale(), 0.0f) << "a negative scale is refused";
}

TEST_F(Fixture, ScheduledCallsFireOnScaledTimeAndCancel) {
    host->invoke("a", 0.25f, [&] { log.push_back("a"); });
    host->invoke("b", 0.15f, [&] { log.push_back("b"); });
    // First due at 0.1 s, then every 0.2 s. A call runs in the first frame that reaches its time:
    // with 0.1 s frames, b (0.15) runs at 0.2 and a (0.25) at 0.3, ahead of the second r.
    host->invokeRepeating("r", 0.1f, 0.2f, [&] { log.push_back("r"); });
    EXPECT_TRUE(host->isInvoking("a"));
    frames(1);  // t = 0.1
    EXPECT_EQ(log, (std::vector<std::string>{"r"}));
    frames(1);  // t = 0.2
    EXPECT_EQ(log, (std::vector<std::string>{"r", "b"}));
    eng.time().setTimeScale(0.0f);
    frames(20);
    EXPECT_EQ(log.size(), 2u) << "frozen at time scale 0";
    eng.time().setTimeScale(1.0f);
    frames(1);  // t = 0.3
    EXPECT_EQ(log, (std::vector<std::string>{"r", "b", "a", "r"}));
    host->cancelInvoke("r");
    frames(5);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(host->isInvoking());
}

TEST_F(Fixture, CallsStopWithTheirComponentAndMayScheduleFromInside) {
    host->invoke("x", 0.1f, [&] {
        log.push_back("x");
        host->invoke("y", 0.0f, [&] { log.push_back("y"); });  // next frame, not this one
    });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y"}));
    host->invoke("z", 0.5f, [&] { log.push_back("z"); });
    host->object().destroy();
    frames(10);
    EXPECT_EQ(log.size(), 2u) << "no call on a destroyed component";
    // The pending call is removed from the scheduler, not just skipped when due.
    EXPECT_EQ(eng.scheduler().size(), 0u);
}

// Both parameters are references and the coroutine keeps them as such, so the log and the gate
// must outlive the sequence.
engine::Sequence countdown(std::vector<std::string>& log, bool& gate) {
    log.push_back("begin");
    co_await engine::WaitSeconds{0.3f};
    log.push_back("after 0.3s");
    co_await engine::WaitFrames{2};
    log.push_back("after 2 frames");
    co_await engine::WaitUntil{[&] { return gate; }};
    log.push_back("gate");
}

TEST_F(Fixture, SequencesWaitSecondsFramesAndConditionsAndFreezeAtScaleZero) {
    bool gate = false;
    host->startSequence(countdown(log, gate));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs at once to the first wait";
    frames(2);
    EXPECT_EQ(log.size(), 1u);
    eng.time().setTimeScale(0.0f);
    frames(10);
    EXPECT_EQ(log.size(), 1u) << "scaled waits freeze";
    eng.time().setTimeScale(1.0f);
    // The two frames before the freeze gave 0.2 s and the ten frozen ones nothing, so this one
    // reaches 0.3 s. The two-frame wait counts from the frame after it.
    frames(1);
    EXPECT_EQ(log.back(), "after 0.3s");
    frames(1);
    EXPECT_EQ(log.size(), 2u);
    frames(1);
    EXPECT_EQ(log.back(), "after 2 frames");
    frames(3);
    EXPECT_EQ(log.size(), 3u);
    gate = true;
    frames(1);
    EXPECT_EQ(log.back(), "gate");
    EXPECT_EQ(eng.sequences().running(), 0u);
}

TEST_F(Fixture, SequencesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
    bool gate = false;
    host->startSequence(countdown(log, gate));
    host->object().setActive(false);
    EXPECT_EQ(eng.sequences().running(), 0u);
    // Deactivation ends a sequence for good. Switching the object back on does not resume it, so
    // the log ends with two "begin" entries and nothing later.
    host->object().setActive(true);
    host->startSequence(countdown(log, gate));
    host->object().destroy();
    frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin"}));
    EXPECT_EQ(eng.sequences().running(), 0u);
}

// A condition that owns what it watches (a shared request, a string): the wait must keep one live
// copy of it for as long as the sequence waits, and destroy it once.
engine::Sequence waitOnOwned(std::shared_ptr<bool> gate, std::vector<std::string>& log) {
    // At 64 characters the string exceeds the small-string buffers of the common standard
    // libraries, so each copy of the condition owns heap memory.
    std::string label(64, 'x');
    engine::WaitUntil open{[gate, label] { return *gate && label.size() == 64; }};
    // The awaited object is a named local, so it lives in the coroutine's frame until the sequence
    // ends, beyond the wait itself.
    co_await open;
    log.push_back("owned gate");
    engine::WaitUntil closed{[gate] { return !*gate; }};
    co_await closed;
    log.push_back("closed again");
}

TEST_F(Fixture, SequencesWaitOnConditionsThatOwnTheirState) {
    auto gate = std::make_shared<bool>(false);
    host->startSequence(waitOnOwned(gate, log));
    frames(3);
    EXPECT_TRUE(log.empty());
    *gate = true;
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"owned gate"}));
    *gate = false;
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"owned gate", "closed again"}));
    EXPECT_EQ(eng.sequences().running(), 0u);
    // The coroutine's parameter and the captures in both conditions held copies too. They go with
    // the sequence, leaving the test's own pointer.
    EXPECT_EQ(gate.use_count(), 1) << "every copy of the condition is gone";
}

}  // namespace
