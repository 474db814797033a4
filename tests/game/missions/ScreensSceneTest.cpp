#include "content/Content.h"
#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Each screen as the game's content builds it: it draws with styles the skin has and glyphs the
// font has, and warns about nothing.
TEST(ScreensScenes, EveryScreenDrawsWithTheSkinAndNoWarning) {
    const auto dir = std::filesystem::temp_directory_path() / ("vantorra-screens-" + std::to_string(getpid()));
    for (const char* scene : {"ScreensTest", "ScreensTestRefuel", "ScreensTestWin", "ScreensTestWinLive", "ScreensTestLost", "ScreensTestPause",
                              "ScreensTestMissions", "ScreensTestAchievement", "ScreensTestToast"}) {
        Config = ConfigState{};
        std::filesystem::remove_all(dir);
        std::vector<std::string> warnings;
        auto previous = engine::setLogSink([&warnings](engine::LogLevel level, double, std::string_view msg) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(msg);
        });
        {
            engine::EngineDef def;
            def.dataDir = dir.string();
            engine::Engine eng(def);
            auto& gui = eng.addModule(std::make_unique<engine::ui::Gui>());
            content::registerContent(eng);
            eng.scenes().load(scene);
            for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60.0);
            EXPECT_EQ(eng.scene()->name(), scene);
            EXPECT_EQ(&gui.skin(), Config.guiskin.get()) << scene;
            EXPECT_TRUE(gui.fonts().missingGlyphs().empty()) << scene;
            // The street, a picture of the skin and text at the least.
            EXPECT_GE(gui.drawList().commands.size(), 3u) << scene;
        }
        engine::setLogSink(previous);
        for (const auto& line : warnings) ADD_FAILURE() << scene << ": " << line;
    }
    std::filesystem::remove_all(dir);
    Config = ConfigState{};
}

}  // namespace
