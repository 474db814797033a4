#include "game/menu/MenuTestSupport.h"

#include "game/menu/RotateYMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/FontLibrary.h"

#include <cmath>
#include <functional>

namespace {

using menu_test::MenuRun;
using menu_test::MenuRunDef;

TEST(MenuPanels, EscapeOnTheMainPanelAsksToQuitAndEscapeAgainReturns) {
    struct Case {
        const char* name;
        std::function<void(MenuRun&)> open;
        std::vector<std::string> afterEachEscape;
    };
    const Case cases[] = {
        {"main", [](MenuRun&) {}, {"Quit", "Menu", "Quit"}},
        {"options", [](MenuRun& m) { ASSERT_TRUE(m.tap("选项")); }, {"Menu", "Quit"}},
        {"about", [](MenuRun& m) { ASSERT_TRUE(m.tap("关于")); }, {"Menu"}},
        {"quit, then cancel", [](MenuRun& m) {
             m.press(engine::Key::Escape);
             ASSERT_TRUE(m.tap("取消"));
         },
         {"Quit"}},
    };
    for (const Case& c : cases) {
        MenuRun m;
        c.open(m);
        for (size_t i = 0; i < c.afterEachEscape.size(); ++i) {
            m.press(engine::Key::Escape);
            EXPECT_EQ(m.menu()->StepDraw, c.afterEachEscape[i]) << c.name << ", escape " << i + 1;
        }
        EXPECT_FALSE(m.eng->quitting()) << c.name;
        EXPECT_EQ(m.sceneName(), "menu") << c.name;
    }
    // The quit panel's own button does quit.
    MenuRun m;
    m.press(engine::Key::Escape);
    ASSERT_TRUE(m.tap("退出"));
    EXPECT_TRUE(m.eng->quitting());
}

// Play starts the city in the background behind the loading panel: the label beats every 0.2 s
// through 加载. 加载.. 加载... 加载.. 加载. and one pause; Go shows only past 0.8 of progress, a Go
// before that does nothing, and the city does not wake until Go.
TEST(MenuPanels, GoWaitsForTheLoadAndTheLabelCycles) {
    MenuRunDef d;
    d.cityStages = 240;  // 0.8 is passed after 214 frames: about sixteen beats of the label
    MenuRun m(d);
    ASSERT_TRUE(m.tap("开始游戏"));
    Menu46& menu = *m.menu();
    ASSERT_EQ(menu.StepDraw, "Loading");
    ASSERT_TRUE(Menu46::loadingLevel);
    std::vector<std::string> beats;
    std::vector<int> beatFrames;
    int frame = 0;
    float lastCount = menu.countLoadingLabel;
    while (!menu.BtGo && frame < 600) {
        const float progress = Menu46::loadingLevel->progress();
        if (frame == 60) {
            menu.onClickPlay();  // too early
            EXPECT_FALSE(Menu46::loadingLevel->allowActivation);
        }
        m.frame();
        ++frame;
        if (menu.countLoadingLabel < lastCount) {
            beats.push_back(menu.Loading);
            beatFrames.push_back(frame);
        }
        lastCount = menu.countLoadingLabel;
        if (menu.BtGo) {
            EXPECT_GT(Menu46::loadingLevel->progress(), 0.8f);
        } else {
            EXPECT_LE(progress, 0.8f + 1e-6f) << "frame " << frame;
        }
        ASSERT_EQ(m.sceneName(), "menu") << "frame " << frame;
    }
    ASSERT_TRUE(menu.BtGo);
    EXPECT_FALSE(menu.BtLoading);
    const std::vector<std::string> want = {"加载", "加载.", "加载..", "加载...", "加载..", "加载.",
                                           "加载.", "加载.", "加载..", "加载...", "加载..", "加载."};
    ASSERT_GE(beats.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(beats[i], want[i]) << "beat " << i + 1;
    for (size_t i = 1; i < beatFrames.size(); ++i) {
        EXPECT_NEAR((beatFrames[i] - beatFrames[i - 1]) / 60.0, 0.2, 1.5 / 60.0) << "beat " << i + 1;
    }

    ASSERT_TRUE(m.tap("GO"));
    EXPECT_TRUE(menu.BtPleasewait);
    EXPECT_FALSE(Menu46::loadingLevel);
    m.run(0.5);  // the city's last stages, then it wakes
    EXPECT_EQ(m.sceneName(), "FreeFlight");
}

// The same presses at each screen class, by finger and by mouse: every button of the main panel
// on screen, Play then Go ends in the city.
TEST(MenuPanels, PlayThenGoEndsInTheCityOnEveryScreenSize) {
    for (glm::ivec3 size : {glm::ivec3(800, 480, 0), glm::ivec3(1280, 720, 0), glm::ivec3(2400, 1080, 0),
                            glm::ivec3(1280, 720, 1)}) {
        const bool mouse = size.z != 0;
        const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y) + (mouse ? " by mouse" : "");
        MenuRunDef d;
        d.width = size.x;
        d.height = size.y;
        d.cityStages = 3;
        MenuRun m(d);
        m.frame();
        for (const char* b : {"开始游戏", "车库", "选项", "关于"}) {
            const engine::ui::Rect* r = ScreenPainter::LastDrawn(b);
            ASSERT_NE(r, nullptr) << at << " " << b;
            EXPECT_GE(r->x, 0.0f) << at << " " << b;
            EXPECT_GE(r->y, 0.0f) << at << " " << b;
            EXPECT_LE(r->x + r->width, static_cast<float>(size.x)) << at << " " << b;
            EXPECT_LE(r->y + r->height, static_cast<float>(size.y)) << at << " " << b;
        }
        ASSERT_TRUE(m.tap("开始游戏", mouse)) << at;
        m.run(0.2);
        ASSERT_TRUE(m.menu()->BtGo) << at;
        ASSERT_TRUE(m.tap("GO", mouse)) << at;
        EXPECT_EQ(m.sceneName(), "FreeFlight") << at;
    }
}

// Home, or Escape, while the city loads: back to a fresh menu, and the held city never wakes.
TEST(MenuPanels, LeavingTheLoadingPanelDropsTheCity) {
    struct Case {
        const char* name;
        std::function<void(MenuRun&)> leave;
        int cityStages;
    };
    const Case cases[] = {
        {"home while loading", [](MenuRun& m) { ASSERT_TRUE(m.tap("IconHome")); }, 240},
        {"escape while loading", [](MenuRun& m) { m.press(engine::Key::Escape); }, 240},
        {"escape when ready", [](MenuRun& m) { m.press(engine::Key::Escape); }, 2},
    };
    for (const Case& c : cases) {
        MenuRunDef d;
        d.cityStages = c.cityStages;
        MenuRun m(d);
        ASSERT_TRUE(m.tap("开始游戏")) << c.name;
        m.run(0.1);
        c.leave(m);
        m.run(1.0);
        EXPECT_EQ(m.sceneName(), "menu") << c.name;
        ASSERT_NE(m.menu(), nullptr) << c.name;
        EXPECT_EQ(m.menu()->StepDraw, "Menu") << c.name;
        EXPECT_EQ(m.menu()->StepLoading, 0) << c.name;
        EXPECT_FALSE(Menu46::loadingLevel) << c.name;
    }
}

// The sound switch of the options panel is stored and saved at once and pauses all audio; the
// next launch shows it off. The left-hand switch is stored the same way.
TEST(MenuPanels, OptionTogglesAreStoredAtOnce) {
    MenuRun m;
    ASSERT_TRUE(m.tap("选项"));
    ASSERT_EQ(m.menu()->StepDraw, "Option");
    ASSERT_TRUE(m.menu()->optSound);
    ASSERT_TRUE(m.tap("sound"));
    EXPECT_FALSE(Config.muteAll);
    EXPECT_TRUE(m.mixer->paused());
    EXPECT_EQ(SettingsKeys::muteall.read(*m.onDisk()), 1);
    ASSERT_TRUE(m.tap("lefthand"));
    EXPECT_FALSE(Config.leftHand);
    EXPECT_EQ(SettingsKeys::lefthand.read(*m.onDisk()), 0);

    m.newRun();
    EXPECT_FALSE(m.menu()->optSound);
    EXPECT_FALSE(m.menu()->optLefthand);
    EXPECT_TRUE(m.mixer->paused());
    ASSERT_TRUE(m.tap("选项"));
    ASSERT_TRUE(m.tap("sound"));
    EXPECT_TRUE(Config.muteAll);
    EXPECT_FALSE(m.mixer->paused());
    EXPECT_EQ(SettingsKeys::muteall.read(*m.onDisk()), 0);
}

// The garage: without the scene the menu stays as it is; with it the music's place goes along.
TEST(MenuPanels, GarageCarriesTheMusicPlaceOrStaysWhenThereIsNone) {
    for (bool garage : {false, true}) {
        MenuRunDef d;
        d.garage = garage;
        MenuRun m(d);
        Config.AudioTime = 0.0f;
        engine::Object* musicObj = m.scene().findIncludingInactive("Music");
        ASSERT_NE(musicObj, nullptr);
        auto* music = musicObj->getComponent<engine::audio::AudioSource>();
        ASSERT_TRUE(music->isPlaying());
        std::vector<float> buf(2 * 4800);
        m.mixer->mix(buf.data(), 4800);  // 0.1 s of music
        ASSERT_TRUE(m.tap("车库"));
        if (garage) {
            EXPECT_EQ(m.sceneName(), "Garage");
            EXPECT_NEAR(Config.AudioTime, 0.1f, 0.01f);
        } else {
            EXPECT_EQ(m.sceneName(), "menu");
            EXPECT_EQ(m.menu()->StepDraw, "Menu");
            EXPECT_TRUE(music->isPlaying());
            EXPECT_TRUE(m.logged("garage"));
        }
    }
    // Back in the menu, the music picks up where the garage left it.
    MenuRun m;
    Config.AudioTime = 2.5f;
    m.eng->scenes().load("Menu");
    m.frame();
    auto* music = m.scene().findIncludingInactive("Music")->getComponent<engine::audio::AudioSource>();
    EXPECT_NEAR(music->time(), 2.5, 0.01);
}

// Every panel at each screen class draws with the skin's styles and the font's glyphs, its texts
// fit their boxes, and nothing warns.
TEST(MenuPanels, EveryPanelDrawsCleanlyOnEveryScreenSize) {
    const std::vector<std::pair<const char*, std::function<void(MenuRun&)>>> panels = {
        {"main", [](MenuRun&) {}},
        {"options", [](MenuRun& m) { m.menu()->onClickOption(); }},
        {"about", [](MenuRun& m) { m.menu()->onClickAbout(); }},
        {"loading", [](MenuRun& m) { m.menu()->onClickLoading(); }},
        {"quit", [](MenuRun& m) { m.menu()->SelectUi("Quit"); }},
        {"more games", [](MenuRun& m) { m.menu()->onClickPub(); }},
        {"story mode", [](MenuRun& m) { m.menu()->onClickStoryMode(); }},
    };
    for (glm::ivec2 size : {glm::ivec2(800, 480), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        for (const auto& [name, open] : panels) {
            const std::string at = std::string(name) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y);
            MenuRunDef d;
            d.width = size.x;
            d.height = size.y;
            MenuRun m(d);
            ScreenPainter::TakeOverflows();
            const size_t before = m.warnings.size();
            open(m);
            m.run(0.25);
            EXPECT_EQ(&m.gui->skin(), Config.guiskin.get()) << at;
            EXPECT_TRUE(m.gui->fonts().missingGlyphs().empty()) << at;
            for (const auto& o : ScreenPainter::TakeOverflows()) ADD_FAILURE() << at << ": \"" << o.text << "\" overflows " << o.style;
            for (size_t i = before; i < m.warnings.size(); ++i) ADD_FAILURE() << at << ": " << m.warnings[i];
        }
    }
}

TEST(MenuPanels, TurntableTurnsOnlyTheChosenCar) {
    MenuRun m;
    engine::Object& car = m.scene().createObject("ShowCar");
    auto& turn = m.scene().createObject("Turntable").addComponent<RotateYMenu>();
    turn.Car2 = car.handle();
    turn.rotationSpeedInit = 30.0f;
    m.run(0.5);
    EXPECT_NEAR(car.transform().localEulerAngles().y, 0.0f, 1e-3f) << "nothing chosen";
    turn.SetCarActive(7);
    m.run(0.5);
    EXPECT_NEAR(car.transform().localEulerAngles().y, 0.0f, 1e-3f) << "no such model";
    turn.SetCarActive(1);
    m.run(1.0);
    EXPECT_NEAR(car.transform().localEulerAngles().y, 30.0f, 0.6f);
}

}  // namespace
