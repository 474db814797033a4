// The course hint: shown on the first two runs only, faded in after 2 s, gone after 14 s or as soon
// as the game pauses.
#include "game/core/SettingsKeys.h"
#include "game/drive/TrackTuto.h"

#include "engine/ui/UiElement.h"

#include "MissionTestSupport.h"

namespace {

using missions_test::MissionTest;

// Each case runs 15 s in four stretches that end at 1, 2.5, 10 and 15 s, with the checks in
// between.
TEST_F(MissionTest, TheHintShowsOnTwoRunsFadesInAndLeaves) {
    struct Case {
        const char* name;
        int shownBefore;
        bool pauseAt3s;
        bool aliveAt1s, aliveAt10s, aliveAt15s;
    };
    const Case cases[] = {
        {"first run", 0, false, true, true, false},
        {"second run", 1, false, true, true, false},
        {"third run", 2, false, false, false, false},
        {"paused", 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        SettingsKeys::tutorial.write(eng->store(), c.shownBefore);
        Config.Step = ConfigState::stepInGame;
        engine::Object& o = scene().createObject("Tuto");
        // The hint keeps a plain pointer to this local, so it has to be gone before the iteration
        // ends; every case expects that by 15 s.
        engine::ui::UiElement element("Hint");
        o.addComponent<TrackTuto>().allR.push_back(&element);
        // The handle turns false once the object is destroyed, which the reference above could not
        // tell.
        engine::Handle<engine::Object> h = o.handle();
        run(1.0);
        EXPECT_EQ(static_cast<bool>(h), c.aliveAt1s) << c.name;
        if (h) {
            EXPECT_FLOAT_EQ(element.color.w, 0.0f) << c.name << ": invisible for 2 s";
        }
        run(1.5);
        if (h) {
            EXPECT_FLOAT_EQ(element.color.w, 1.0f) << c.name << ": faded in by 2.5 s";
        }
        // Set only after the fade-in check, so the paused case first proves that the hint was
        // fully visible.
        if (c.pauseAt3s) Config.Step = ConfigState::stepPause;
        run(7.5);
        EXPECT_EQ(static_cast<bool>(h), c.aliveAt10s) << c.name;
        run(5.0);
        EXPECT_EQ(static_cast<bool>(h), c.aliveAt15s) << c.name;
    }
}

}  // namespace
