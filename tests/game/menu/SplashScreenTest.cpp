// The splash a windowed start opens with: it shows first, with the badge and notices filled,
// holds while the menu builds behind it, fades and hands over to a working menu; any key, click,
// touch or pad button hands over at once.
#include "game/menu/MenuTestSupport.h"

#include "content/menu/SplashScene.h"
#include "game/core/LogoManager.h"
#include "game/menu/SplashScreen.h"

#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <functional>

namespace {

using menu_test::MenuRun;
using menu_test::MenuRunDef;

MenuRunDef splashStart() {
    MenuRunDef d;
    d.splash = true;
    return d;
}

// Gives null when no scene is loaded or the loaded one has no "Logo" object. That also covers the
// time after the menu has taken over.
SplashScreen* splashOf(MenuRun& m) {
    engine::Object* o = m.eng->scene() ? m.eng->scene()->find("Logo") : nullptr;
    return o ? o->getComponent<SplashScreen>() : nullptr;
}

// Has no null checks, so call it only while the splash scene is up.
float titleAlpha(MenuRun& m) {
    auto* canvas = m.scene().find("Logo")->getComponent<engine::ui::UiCanvas>();
    return canvas->find<engine::ui::UiText>("Title")->color.w;
}

TEST(SplashScreen, ShowsFirstHoldsThenHandsOverToAWorkingMenu) {
    MenuRun m(splashStart());
    ASSERT_EQ(m.sceneName(), content::SplashScene::kName);
    EXPECT_EQ(m.menu(), nullptr) << "the menu builds behind the splash, it is not up yet";
    SplashScreen* splash = splashOf(m);
    ASSERT_NE(splash, nullptr);
    // The splash's own setting, so the steps below keep their distance to its end if the duration
    // changes.
    const float show = splash->showSeconds;

    m.run(0.5);
    auto* canvas = m.scene().find("Logo")->getComponent<engine::ui::UiCanvas>();
    const auto* badge = canvas->find<engine::ui::UiImage>("Img_Age");
    ASSERT_NE(badge->sprite, nullptr);
    EXPECT_EQ(badge->sprite->width(), LogoManager::kBadgeWidth);
    EXPECT_EQ(canvas->find<engine::ui::UiText>("Text_Legal")->text, LogoManager::kLegalNotice);
    EXPECT_FLOAT_EQ(titleAlpha(m), 1.0f) << "faded in";

    // With the 0.5 s already run, this stops 0.15 s before the splash is due to end, inside the
    // fade out.
    m.run(show - 0.5 - 0.15);
    ASSERT_EQ(m.sceneName(), content::SplashScene::kName) << "still up just before its time";
    EXPECT_LT(titleAlpha(m), 1.0f) << "fading out";
    // Last use of the pointer: the next run replaces the scene that holds the component.
    EXPECT_FALSE(splash->skipped());

    // Brings the total to showSeconds + 0.15, just past the end.
    m.run(0.3);
    ASSERT_EQ(m.sceneName(), "menu");
    ASSERT_NE(m.menu(), nullptr);
    EXPECT_EQ(Config.COINS, 1500) << "the menu woke as after a plain start (welcome bonus paid)";
    ASSERT_TRUE(m.tap("开始游戏")) << "and its buttons answer";
    // Exactly one menu scene event: building behind the splash and handing over must not count as
    // two loads.
    EXPECT_EQ(m.events("scene", "\"name\":\"menu\""), 1);
}

TEST(SplashScreen, AnyKeyClickTouchOrPadButtonSkipsIt) {
    struct Case {
        const char* name;
        std::function<void(engine::Input&)> press;
    };
    const Case cases[] = {
        {"key", [](engine::Input& in) { in.keyEvent(engine::Key::Space, true); }},
        {"click", [](engine::Input& in) { in.mouseButtonEvent(0, true); }},
        {"touch", [](engine::Input& in) { in.touchDown(0, 400, 240); }},
        {"pad", [](engine::Input& in) {
             in.setGamepadConnected(true);
             in.padButtonEvent(engine::PadButton::A, true);
         }},
    };
    for (const Case& c : cases) {
        // A new run for each case, since a press ends the splash for good.
        MenuRun m(splashStart());
        m.run(0.4);
        ASSERT_EQ(m.sceneName(), content::SplashScene::kName) << c.name;
        // The feeder hands the press to the input during the next frame, so the single frame below
        // must both see it and change the scene.
        m.feeder->pending.push_back(c.press);
        m.frame();
        EXPECT_EQ(m.sceneName(), "menu") << c.name << ": gone at the end of the frame of the press";
        EXPECT_NE(m.menu(), nullptr) << c.name;
    }
}

TEST(SplashScreen, NothingButAPressSkipsIt) {
    MenuRun m(splashStart());
    // Connecting the pad is included because the pad case above also connects one: together they
    // show that the button ends the splash and not the connection.
    m.feeder->pending.push_back([](engine::Input& in) {
        in.mouseMove(100, 100);
        in.setGamepadConnected(true);
        in.padAxisEvent(engine::PadAxis::LeftX, 0.6f);
    });
    m.run(1.0);
    EXPECT_EQ(m.sceneName(), content::SplashScene::kName);
    EXPECT_FALSE(splashOf(m)->skipped());
}

}  // namespace
