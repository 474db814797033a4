/*
 * Builds the free-drive HUD in a headless engine, taps it with a simulated finger and checks which
 * operation runs, what is drawn and where. A tap is queued in the input feeder and takes effect as
 * frames run; the GUI draws in those frames, and ScreenPainter remembers the rectangle of each
 * named button for the next tap to aim at. HudScene owns the engine and writes the global Config,
 * which the tests also read and change, so two of them must not be alive at once. A change to
 * Config or to a component needs a frame before its effect on the drawing can be checked.
 */
#include "content/cars/CarControls.h"
#include "content/cars/DriftHud.h"
#include "game/car/DriftManager.h"
#include "engine/ui/UiCanvas.h"
#include "content/gui/DialogScene.h"
#include "content/gui/MainGuiSkin.h"
#include "engine/ui/GuiFixture.h"
#include "game/drive/ToolBoard.h"
#include "game/core/Config.h"
#include "game/core/PlayerOptions.h"
#include "game/core/InitMissions.h"
#include "game/core/ScreenMetrics.h"
#include "game/ui/ScreenPainter.h"
#include "game/missions/StartMission.h"
#include "game/ui/ControlLayout.h"
#include "game/drive/ManageDialog.h"
#include "game/drive/ManageGUI.h"
#include "game/drive/MapGui.h"
#include "game/drive/PauseGui.h"
#include "game/car/GuiTouchControl.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The driving screen's HUD as the city scene builds it (controls layer, touch controls, dashboard,
// map, dialogs), headless, with a finger to tap it.
class HudScene {
public:
    // Config is filled before the engine and the scene exist, so the components find the screen
    // size, the hand, the pad mode and the driving step already set when they are built.
    HudScene(int w, int h, bool leftHand, bool driftHud = false) {
        Config = ConfigState{};
        InitMissions::setAllMissions();
        ScreenMetrics::compute(w, h, 0.0f).applyToConfig();
        Config.leftHand = leftHand;
        Config.PadMode = 1;
        Config.Step = ConfigState::stepInGame;
        // The sink keeps a pointer to this object, so it must be taken out again before the object
        // dies. The text is copied because a string_view is only valid during the call.
        m_previous = engine::setLogSink([this](engine::LogLevel level, double, std::string_view msg) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(msg);
        });
        // The process id keeps test processes that run side by side out of each other's data;
        // within one process the directory is emptied for each new scene.
        dir = std::filesystem::temp_directory_path() / ("vantorra-hud-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::EngineDef def;
        def.screenWidth = w;
        def.screenHeight = h;
        def.dataDir = dir.string();
        eng = std::make_unique<engine::Engine>(def);
        // The engine owns its modules; feeder and gui are plain pointers that are valid only as
        // long as eng lives.
        feeder = &eng->addModule(std::make_unique<test::InputFeeder>());
        gui = &eng->addModule(std::make_unique<engine::ui::Gui>());
        // Built once and shared by every HudScene of the process. The static pointer keeps the
        // skin alive when the destructor resets Config and drops that reference.
        static const engine::ui::GuiSkinPtr skin = content::MainGuiSkin::Build();
        Config.guiskin = skin;
        content::DialogScene::RegisterAssets(*eng);
        eng->scenes().add("FreeFlight", [driftHud](engine::Scene& s) {
            if (driftHud) content::buildDriftHud(s).setActive(true);
            s.createObject(std::string(ManageDialog::kCanvasDrift));
            content::DialogScene::Build(s);
            // Two spots, the second beyond the map's edge.
            engine::Object& missions = s.createObject("Missions");
            const glm::vec3 spots[] = {{-300.0f, 0.0f, 200.0f}, {2500.0f, 0.0f, 0.0f}};
            for (int i = 0; i < 2; ++i) {
                engine::Object& spot = s.createObject("StartMission" + std::to_string(i + 1), &missions);
                spot.transform().setPosition(spots[i]);
                // Object names and IDs both count from 1: StartMission1 has ID 1 and
                // StartMission2, the spot beyond the edge, has ID 2.
                spot.addComponent<StartMission>().ID = i + 1;
            }
            engine::Object& controls = s.createObject(std::string(ManageGUI::kObjectName));
            controls.addComponent<ManageGUI>();
            content::buildTouchControls(s, controls);
            // A one-colour picture is enough for the map, since the tests only ask that it has
            // one.
            content::buildDashboard(s, controls, engine::render::Texture::solid({0.3f, 0.6f, 0.3f, 1.0f}));
        });
        // An empty scene is all the garage button needs: the test reads just the name of the scene
        // that is current after the tap.
        eng->scenes().add("Garage", [](engine::Scene&) {});
        eng->scenes().load("FreeFlight");
        // The frames run here so that the HUD has been drawn before a test starts; some tests ask
        // for LastDrawn at once.
        frame();
        frame();
    }
    // The engine goes first, while Config and the log sink its components may use are still in
    // place, and before the data directory is deleted. The error_code overload keeps a failed
    // delete from throwing out of the destructor.
    ~HudScene() {
        eng.reset();
        engine::setLogSink(m_previous);
        Config = ConfigState{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() { eng->frame(1.0 / 60.0); }
    // Presses and lifts finger 0 at p, in screen pixels. Down and up fall in separate frames so
    // the press is seen before the release, and the last frame lets the result settle, such as a
    // change of scene. The position is captured by copy because the queued function runs later.
    void tap(glm::vec2 p) {
        feeder->pending.push_back([=](engine::Input& in) { in.touchDown(0, p.x, p.y); });
        frame();
        feeder->pending.push_back([=](engine::Input& in) { in.touchUp(0, p.x, p.y); });
        frame();
        frame();
    }
    // Finds parts on hidden objects too, such as a closed dialog. Neither lookup is checked, so
    // the object and its component must exist.
    template <class T>
    T& part(std::string_view name) {
        return *eng->scene()->findIncludingInactive(name)->getComponent<T>();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    test::InputFeeder* feeder = nullptr;
    engine::ui::Gui* gui = nullptr;
    // Holds messages of level Warning and above from construction on, so a warning while the scene
    // is built also fails a test that expects none.
    std::vector<std::string> warnings;

private:
    engine::LogSink m_previous;
};

// A finger on each HUD button, found where this screen and hand put it, runs its operation; the
// missions button stays dead behind the pause screen; the HUD draws with every glyph it needs.
TEST(HudButtons, TouchesReachTheirOperationOnEveryScreenAndHand) {
    struct Case {
        const char* name;
        std::string button;
        int step;              // Config.Step when tapped
        const char* expected;  // journal entry, or null: nothing may happen
    };
    const std::vector<Case> cases = {
        {"missions while driving", "MissionsBT", ConfigState::stepInGame, "missionsShow"},
        {"missions waiting to drive", "MissionsBT", ConfigState::stepInGameButNotReady, "missionsShow"},
        {"missions behind pause", "MissionsBT", ConfigState::stepPause, nullptr},
        {"pause", std::string(ControlLayout::kPause), ConfigState::stepInGame, "askForPause"},
        {"garage", std::string(ControlLayout::kGarage), ConfigState::stepInGame, "Garage"},
    };
    for (glm::ivec2 size : {glm::ivec2(800, 480), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        for (bool leftHand : {false, true}) {
            for (const Case& c : cases) {
                const std::string at = c.name + std::string(" at ") + std::to_string(size.x) + "x" +
                    std::to_string(size.y) + (leftHand ? " left" : " right");
                // A fresh scene for each of the 3 x 2 x 5 = 30 combinations, because a tap may
                // change the step or leave the scene.
                HudScene f(size.x, size.y, leftHand);
                std::vector<std::string> journal;
                // The replaced callbacks only write to the journal, so the tap is checked apart
                // from what the operation would do next.
                f.part<ToolBoard>("ToolBoard").missionsShow = [&journal] { journal.emplace_back("missionsShow"); };
                f.part<ManageGUI>(ManageGUI::kObjectName).askForPause = [&journal] { journal.emplace_back("askForPause"); };
                EXPECT_TRUE(f.part<MapGui>(MapGui::kObjectName).mapPicture) << at;
                f.frame();
                const engine::ui::Rect* r = ScreenPainter::LastDrawn(c.button);
                ASSERT_NE(r, nullptr) << at;
                EXPECT_GE(r->x, 0.0f) << at;
                // Half a pixel of slack allows for rounding at the right and bottom edges.
                EXPECT_LE(r->x + r->width, static_cast<float>(size.x) + 0.5f) << at;
                EXPECT_GE(r->y, 0.0f) << at;
                EXPECT_LE(r->y + r->height, static_cast<float>(size.y) + 0.5f) << at;
                EXPECT_TRUE(ScreenPainter::TakeOverflows().empty()) << at;
                EXPECT_TRUE(f.gui->fonts().missingGlyphs().empty()) << at;

                // The step changes only after the button has been located while driving, so the
                // paused case taps a place where the button really was.
                Config.Step = c.step;
                f.tap({r->x + r->width * 0.5f, r->y + r->height * 0.5f});
                // The garage case is told by the scene's name, not by the journal. A null
                // expectation becomes an empty string here, since a string_view must not be built
                // from null.
                if (std::string_view(c.expected ? c.expected : "") == "Garage") {
                    EXPECT_EQ(f.eng->scene()->name(), "Garage") << at;
                } else if (c.expected) {
                    EXPECT_EQ(journal, std::vector<std::string>{c.expected}) << at;
                } else {
                    EXPECT_TRUE(journal.empty()) << at;
                }
                EXPECT_TRUE(f.warnings.empty()) << at << ": " << (f.warnings.empty() ? "" : f.warnings.front());
            }
        }
    }
}

// Built as the city builds it, the pause button opens the scene's own pause dialog, which hides
// the whole HUD under it: a tap on the missions button's place then reaches nothing of the HUD.
TEST(HudButtons, PauseButtonOpensTheScenesPauseDialogAndHidesTheHud) {
    HudScene f(1280, 720, false);
    const engine::ui::Rect* r = ScreenPainter::LastDrawn(std::string(ControlLayout::kPause));
    ASSERT_NE(r, nullptr);
    const glm::vec2 centre{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
    // Copied by value, because it is used after the first tap has hidden the HUD and further
    // frames have been drawn.
    const engine::ui::Rect missions = *ScreenPainter::LastDrawn("MissionsBT");
    bool shown = false;
    f.part<ToolBoard>("ToolBoard").missionsShow = [&shown] { shown = true; };
    f.tap(centre);
    EXPECT_EQ(Config.Step, ConfigState::stepPause);
    ASSERT_NE(Config.AllControl.get(), nullptr);
    EXPECT_FALSE(Config.AllControl->activeInHierarchy());
    f.tap({missions.x + missions.width * 0.5f, missions.y + missions.height * 0.5f});
    EXPECT_FALSE(shown);
    // The step is checked again because a tap that fell through to the pause button would have
    // resumed the game.
    EXPECT_EQ(Config.Step, ConfigState::stepPause);
    // The pause button itself stays over the dialog, and a second press resumes.
    f.tap(centre);
    EXPECT_EQ(Config.Step, ConfigState::stepInGame);
    EXPECT_TRUE(Config.AllControl->activeInHierarchy());
    EXPECT_EQ(f.eng->time().timeScale(), 1.0f);
}

// The pause dialog's options act before the game resumes: the wheel or tilt replaces the slider
// pad, and the left-hand switch mirrors the throttle pad, on screen and in the touch zones alike.
TEST(HudButtons, PauseOptionsChangeTheControlsAtOnce) {
    HudScene f(1280, 720, false);
    auto& gui = f.part<ManageGUI>(ManageGUI::kObjectName);
    auto& pause = f.part<PauseGui>("PauseBox");
    engine::Object* wheel = f.eng->scene()->findIncludingInactive(ControlLayout::kSteerPad);
    engine::Object* pad = f.eng->scene()->findIncludingInactive(ControlLayout::kRightPad);
    auto* throttle = f.eng->scene()->findIncludingInactive(ControlLayout::kLeftPad)->getComponent<GuiTouchControl>();
    ASSERT_TRUE(wheel && pad && throttle);
    struct Case {
        const char* name;
        // Runs while the game is paused, between the two askForPause calls.
        std::function<void()> choose;
        bool wheelUp, padUp;
    };
    const Case cases[] = {
        {"wheel", [&] { pause.onClick_ControlWheel(); }, true, false},
        {"tilt", [&] { pause.onClick_ControlGyro(); }, false, false},
        {"buttons", [&] { pause.onClick_ControlButton(); }, false, true},
    };
    for (const Case& c : cases) {
        // askForPause works as a toggle: the first call pauses and the second resumes, which the
        // check of Config.Step below confirms.
        pause.askForPause();
        c.choose();
        pause.askForPause();
        f.frame();
        ASSERT_EQ(Config.Step, ConfigState::stepInGame) << c.name;
        EXPECT_EQ(wheel->activeInHierarchy(), c.wheelUp) << c.name;
        EXPECT_EQ(pad->activeInHierarchy(), c.padUp) << c.name;
        // Both start as false, so a control missing from the layout's list counts as not shown.
        bool wheelListed = false, padListed = false;
        for (const ControlLayout::Placed& p : gui.layout.Controls()) {
            if (p.name == ControlLayout::kSteerPad) wheelListed = p.shown;
            if (p.name == ControlLayout::kRightPad) padListed = p.shown;
        }
        EXPECT_EQ(wheelListed, c.wheelUp) << c.name << ": drawn";
        EXPECT_EQ(padListed, c.padUp) << c.name << ": drawn";
    }
    auto* wheelControl = wheel->getComponent<GuiTouchControl>();
    // The last case chose the buttons, so the wheel is hidden here, yet its touch zone must still
    // match the layout.
    EXPECT_EQ(wheelControl->touchZone.x, gui.layout.SteerPad.x);

    const float rightHanded = throttle->touchZone.x;
    pause.askForPause();
    pause.onClickOptionLefthand(true);
    pause.askForPause();
    f.frame();
    EXPECT_NEAR(throttle->touchZone.x, gui.layout.LeftPad.x, 1e-3f);
    // Mirroring keeps the width and swaps the margins: on 1280 pixels, a zone 200 wide at x = 1000
    // would move to 1280 - 1000 - 200 = 80.
    EXPECT_NEAR(throttle->touchZone.x, 1280.0f - rightHanded - throttle->touchZone.width, 1e-2f) << "mirrored";
    EXPECT_NEAR(wheelControl->touchZone.x, gui.layout.SteerPad.x, 1e-3f);
}

// The lights button shows one picture while the lights are off and another while they flash.
TEST(HudButtons, LightsButtonSwapsItsPicture) {
    HudScene f(1280, 720, false);
    PlayerOptions::touchControls = 1;  // the touch controls on screen, as on a phone
    auto& gui = f.part<ManageGUI>(ManageGUI::kObjectName);
    // Tells whether the last frame drew the style's background, by looking for its texture among
    // the draw commands. A style without a picture returns false early, so that it cannot match a
    // command that has no texture.
    auto drawn = [&](std::string_view style) {
        const engine::render::TexturePtr& t = Config.guiskin->style(style).normal.background;
        if (!t) return false;
        for (const auto& cmd : f.gui->drawList().commands) {
            if (cmd.texture == t) return true;
        }
        return false;
    };
    // The third round shows that the picture also changes back.
    for (bool lightsOff : {true, false, true}) {
        gui.RefreshBreakTexture(lightsOff);
        f.frame();
        EXPECT_EQ(drawn(ManageGUI::kBreak0), lightsOff) << lightsOff;
        EXPECT_EQ(drawn(ManageGUI::kBreak1), !lightsOff) << lightsOff;
    }
    // This option lies outside Config, so HudScene does not reset it and later tests would inherit
    // it.
    PlayerOptions::touchControls = 0;
}

// The map as the scene hands it over: both spots known, the one off the picture left out of the
// whole map's markers, and the whole map drawn without a warning.
TEST(HudButtons, WholeMapShowsTheSpotsOnThePicture) {
    HudScene f(1280, 720, false);
    auto& map = f.part<MapGui>(MapGui::kObjectName);
    ASSERT_EQ(map.allLevelPositions.size(), 2u);
    EXPECT_EQ(map.allLevelPositions[1].ID, 2);
    EXPECT_TRUE(map.ShowRequest(true));
    // Thirty frames of 1/60 s give the map half a second to open.
    for (int i = 0; i < 30; ++i) f.frame();
    EXPECT_EQ(map.CurrentView(), MapGui::View::WholeMap);
    const std::vector<MapGui::Marker> markers = map.SpotMarkers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].ID, 1);
    EXPECT_TRUE(f.warnings.empty());
    EXPECT_TRUE(f.gui->fonts().missingGlyphs().empty());
}

// The whole map opens below the free ride's coin counter on every screen: the coins stay in sight
// while the player looks for the next spot.
TEST(HudButtons, WholeMapLeavesTheCoinCounterInSight) {
    for (glm::ivec2 size : {glm::ivec2(800, 480), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y);
        HudScene f(size.x, size.y, false, true);
        auto& map = f.part<MapGui>(MapGui::kObjectName);
        ASSERT_TRUE(map.ShowRequest(true)) << at;
        for (int i = 0; i < 30; ++i) f.frame();
        ASSERT_EQ(map.CurrentView(), MapGui::View::WholeMap) << at;
        auto* canvas = f.eng->scene()->findIncludingInactive(DriftManager::kObjectName)->getComponent<engine::ui::UiCanvas>();
        ASSERT_NE(canvas, nullptr);
        const engine::ui::UiElement* coins = canvas->find("CoinsBack");
        ASSERT_NE(coins, nullptr);
        const engine::ui::Rect c = coins->screenRect();
        // A counter without a size would make the overlap check below meaningless.
        ASSERT_GT(c.width, 0.0f) << at;
        const ScreenRect& m = map.rectMap;
        // The rectangles overlap only if they do so on both axes. The comparisons are strict, so
        // touching edges are allowed: coins ending at y = 50 leave a map starting at y = 50 clear.
        const bool covered = m.x < c.x + c.width && c.x < m.xMax() && m.y < c.y + c.height && c.y < m.yMax();
        EXPECT_FALSE(covered) << at << ": map at (" << m.x << ", " << m.y << ") over the coins (" << c.x << ", " << c.y
                              << ", " << c.width << " x " << c.height << ")";
        // The map must not make room for the coins by running off the bottom of the screen.
        EXPECT_LE(m.yMax(), static_cast<float>(size.y) + 0.5f) << at;
    }
}

}  // namespace
