// The run loop: a run in lockstep advances the game by the frame time every frame, in a window as
// headless, so what a person watches is frame for frame what the headless run did.
#include "engine/app/Engine.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineRun, LockstepInAWindowAdvancesTheFrameTimeEveryFrame) {
    for (const bool headless : {true, false}) {
        engine::EngineDef def;
        def.headless = headless;
        def.lockstep = true;
        def.frameDt = 1.0 / 50.0;
        engine::Engine eng(def);
        engine::RunLimits limits;
        limits.frames = 9;
        eng.run(limits);
        EXPECT_NEAR(eng.time().unscaledTime(), 9.0 / 50.0, 1e-9) << (headless ? "headless" : "window");
    }
}

}  // namespace
