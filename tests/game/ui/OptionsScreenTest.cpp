#include "game/ui/OptionsScreen.h"

#include "game/core/Config.h"
#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"
#include "game/core/SettingsKeys.h"
#include "game/ui/ScreenPainter.h"

#include "engine/audio/AudioMixer.h"
#include "engine/ui/GuiFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Key;
using engine::PadButton;

// The options screen alone on a headless GUI, with a device-less mixer to hear the volumes.
struct OptionsFixture {
    test::GuiFixture f;
    OptionsScreen screen;
    engine::audio::AudioMixer* mixer;
    OptionsFixture() : mixer(&f.eng.addModule(std::make_unique<engine::audio::AudioMixer>(engine::audio::AudioMixerDef{.sampleRate = 48000, .openDevice = false, .soundDir = {}}))) {
        Config = ConfigState{};
        Config.DEBUG = false;
        engine::SettingsStore none;
        PlayerOptions::Load(none);
        InputBindings::RestoreDefaults(none);
        f.pass->fn = [this](engine::ui::Gui& g) { screen.Draw(g, f.eng, 0); };
        screen.Open(f.eng);
        f.frame();
    }
    ~OptionsFixture() {
        engine::SettingsStore none;
        PlayerOptions::Load(none);
        InputBindings::RestoreDefaults(none);
        Config = ConfigState{};
    }
    void pad(PadButton b) {
        f.feeder->pending.push_back([b](engine::Input& in) {
            in.setGamepadConnected(true);
            in.padButtonEvent(b, true);
        });
        f.frame();
        f.feeder->pending.push_back([b](engine::Input& in) { in.padButtonEvent(b, false); });
        f.frame();
    }
    void key(Key k) {
        f.feeder->pending.push_back([k](engine::Input& in) { in.keyEvent(k, true); });
        f.frame();
        f.feeder->pending.push_back([k](engine::Input& in) { in.keyEvent(k, false); });
        f.frame();
    }
    void click(const std::string& name) {
        const engine::ui::Rect* r = ScreenPainter::LastDrawn(name);
        ASSERT_NE(r, nullptr) << name;
        const glm::vec2 c = r->center();
        f.down(c.x, c.y);
        f.up(c.x, c.y);
    }
};

// With only a pad: the d-pad walks the tabs to the sound page, down to the master volume, and
// left lowers it; the change is stored and the mixer plays quieter at once. A on a value row
// steps it forward (here the camera's distance on the next page).
TEST(OptionsScreen, APadAloneChangesASettingAndItIsStoredAndAppliedAtOnce) {
    OptionsFixture o;
    o.pad(PadButton::DpadRight);  // shows the focus on the page's own tab
    for (int i = 0; i < 4; ++i) o.pad(PadButton::DpadRight);
    o.pad(PadButton::A);
    ASSERT_EQ(o.screen.page(), OptionsScreen::kSound);
    for (int i = 0; i < 3; ++i) o.pad(PadButton::DpadDown);
    o.pad(PadButton::DpadLeft);
    o.pad(PadButton::DpadLeft);
    EXPECT_EQ(PlayerOptions::volumeMaster, 80);
    EXPECT_EQ(SettingsKeys::volumeMaster.read(o.f.eng.store()), 80);
    EXPECT_FLOAT_EQ(o.mixer->masterVolume(), 0.8f);
    EXPECT_EQ(OptionsScreen::ValueText(OptionsScreen::kSound, 2), "80%");

    // Up to the tabs, left to the camera page, down to the distance, A steps it on.
    for (int i = 0; i < 4; ++i) o.pad(PadButton::DpadUp);
    o.pad(PadButton::DpadLeft);
    o.pad(PadButton::DpadLeft);
    o.pad(PadButton::A);
    ASSERT_EQ(o.screen.page(), OptionsScreen::kCamera);
    o.pad(PadButton::DpadDown);
    o.pad(PadButton::A);
    EXPECT_FLOAT_EQ(PlayerOptions::camDistance, 9.5f);
    EXPECT_FLOAT_EQ(SettingsKeys::camDistance.read(o.f.eng.store()), 9.5f);
}

// Binding a key: click the slot, press the key. A key another action holds is refused with its
// name on screen; Escape ends a capture without a change.
TEST(OptionsScreen, KeyCaptureBindsRefusesConflictsAndCancels) {
    OptionsFixture o;
    o.click("bind throttle 0");
    EXPECT_TRUE(o.screen.Capturing());
    o.key(Key::I);
    EXPECT_FALSE(o.screen.Capturing());
    EXPECT_EQ(InputBindings::key(InputAction::Throttle, 0), Key::I);
    EXPECT_EQ(SettingsKeys::bindKey("throttle", 0).read(o.f.eng.store()), "I");

    o.click("bind brake 0");
    o.key(Key::W);
    EXPECT_EQ(InputBindings::key(InputAction::Brake, 0), Key::Down) << "W is the throttle's";

    o.click("bind map 2");
    o.pad(PadButton::A);
    EXPECT_EQ(InputBindings::pad(InputAction::Map), PadControl::Of(engine::PadButton::X)) << "A is the handbrake's";

    o.click("bind lights 0");
    o.key(Key::Escape);
    EXPECT_FALSE(o.screen.Capturing());
    EXPECT_EQ(InputBindings::key(InputAction::Lights, 0), Key::L);
    EXPECT_TRUE(o.screen.isOpen());
}

}  // namespace
