/*
 * Runs a table of game steps through BackKeyRoute::forStep and compares the action each one leads
 * to, printing the action's name when a row fails.
 */
#include "game/core/BackKeyRoute.h"
#include "game/core/Config.h"

#include <gtest/gtest.h>

namespace {

TEST(BackKeyRouteTest, EveryStep) {
    using C = ConfigState;
    struct Case {
        int step;
        BackAction action;
    };
    // The last two rows use bare numbers, 12 and -1, instead of named steps. They pin the
    // fallback: a step without a route of its own asks for a pause, as stepInGame does.
    const Case cases[] = {
        {C::stepRotation, BackAction::AskForPause},
        {C::stepInGame, BackAction::AskForPause},
        {C::stepFin, BackAction::LoadMenu},
        {C::stepPause, BackAction::AskForPause},
        {C::stepSlowMotion, BackAction::AskForPause},
        {C::stepInGameButNotReady, BackAction::AskForPause},
        {C::stepFinFailed, BackAction::LoadMenu},
        {C::stepIntroCam, BackAction::Nothing},
        {C::stepLoadingMission, BackAction::AbortMission},
        {C::stepWinMission, BackAction::WinEndMission},
        {C::stepRefuel, BackAction::LoadMenu},
        {C::stepShowMissions, BackAction::MissionsHide},
        {C::stepPauseLowFps, BackAction::FpsNo},
        {12, BackAction::AskForPause},
        {-1, BackAction::AskForPause},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackKeyRoute::forStep(c.step), c.action)
            << "step " << c.step << " gave " << BackKeyRoute::name(BackKeyRoute::forStep(c.step));
    }
}

}  // namespace
