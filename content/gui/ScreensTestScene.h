// Test scenes that bring up one screen each over a painted street, for pictures and for trying the
// buttons: "ScreensTest" (briefing), "ScreensTestRefuel", "ScreensTestWin" (its animations done), "ScreensTestWinLive" (as they play), "ScreensTestLost",
// "ScreensTestPause", "ScreensTestMissions", "ScreensTestAchievement", "ScreensTestToast".
// Buttons only log what they would do (the mission manager is not in these scenes).
#pragma once

namespace engine {
class Engine;
}

namespace content {

void registerScreensTestScenes(engine::Engine& engine);

}  // namespace content
