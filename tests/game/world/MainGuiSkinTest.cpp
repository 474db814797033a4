/*
 * Registers the main GUI skin with an engine, lets StartUp load it and checks that Config and the
 * Gui module share that one skin object. It then looks up the styles by name, and for some of them
 * the background picture too.
 */
#include "content/gui/MainGuiSkin.h"
#include "game/core/Config.h"
#include "game/core/StartUp.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

namespace {

TEST(MainGuiSkin, StartUpLoadsItAndItHoldsEveryStyleTheGameDrawsWith) {
    Config = ConfigState{};
    // Log output is dropped for the length of the test.
    auto previous = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    {
        // The inner block destroys the engine before the log sink is put back and Config is reset.
        engine::Engine eng{engine::EngineDef{}};
        auto& gui = eng.addModule(std::make_unique<engine::ui::Gui>());
        // Registration has to come before LoadSkin, which loads what was registered.
        content::MainGuiSkin::Register(eng);
        StartUp::LoadSkin(eng);
        ASSERT_NE(Config.guiskin, nullptr);
        EXPECT_EQ(Config.guiskin->name(), "MainGui");
        EXPECT_EQ(&gui.skin(), Config.guiskin.get());
        // The HUD's, the dashboard's, the map's and the credits' styles, and the dialogs' own.
        for (const char* style : {"PauseBT", "GarageBT", "MissionsBT", "GameLabelSpeed", "GameLabelDist", "GameLabelMission",
                                  "CreditTitre", "CreditText", "DialogPanel", "DialogTitle", "ButtonGreen", "StarOn", "StarOff",
                                  "Coin", "ListEntry", "ToastBox", "ToastText", "SliderTrack", "IconHome", "Firework3"}) {
            EXPECT_TRUE(Config.guiskin->has(style)) << style;
        }
        // The picture buttons have pictures (a style without one draws nothing in its place).
        for (const char* style : {"PauseBT", "GarageBT", "MissionsBT", "StarOn", "DialogPanel"}) {
            EXPECT_NE(Config.guiskin->style(style).normal.background, nullptr) << style;
        }
    }
    engine::setLogSink(previous);
    Config = ConfigState{};
}

}  // namespace
