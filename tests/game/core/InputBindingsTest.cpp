/*
 * Covers key and pad bindings and the player options, from the settings store into static state
 * and back. InputBindings::Load fills that state from a store, SetKey and SetPad change both the
 * state and the store or refuse, and RestoreDefaults resets both. The tests check that a remapping
 * survives reopening the file, that refused changes leave no trace, and that bad stored values
 * turn into defaults. Because the state is shared by the whole process, each test holds a
 * DefaultsAfter guard.
 */
#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"
#include "game/core/SettingsKeys.h"

#include "engine/LogCapture.h"
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Key;
using Store = engine::SettingsStore;

// Puts the static bindings and options back to their defaults when a test ends, even if a failed
// ASSERT returns early. It works on a scratch store, so the store under test is not written.
struct DefaultsAfter {
    ~DefaultsAfter() {
        Store scratch;
        InputBindings::RestoreDefaults(scratch);
        PlayerOptions::Load(scratch);
    }
};

// A remapping lives in the store: a new launch (a fresh load from the file) finds it, and restoring
// the defaults is stored as well.
TEST(InputBindings, RemapRoundTripsThroughTheStoreAndDefaultsComeBack) {
    DefaultsAfter restore;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("vantorra-bind-" + std::to_string(getpid()));
    {
        auto store = Store::open(dir.string());
        ASSERT_TRUE(store);
        InputBindings::Load(*store);
        EXPECT_EQ(InputBindings::SetKey(*store, InputAction::Throttle, 0, Key::I).outcome, InputBindings::Outcome::Ok);
        // Binding Key::Unknown empties the slot, which is why KeysText later gives just \"I\" and
        // not a pair.
        EXPECT_EQ(InputBindings::SetKey(*store, InputAction::Throttle, 1, Key::Unknown).outcome, InputBindings::Outcome::Ok);
        EXPECT_EQ(InputBindings::SetPad(*store, InputAction::Handbrake, PadControl::Of(engine::PadButton::B)).outcome, InputBindings::Outcome::Ok);
        store->save();
    }
    // The throwaway store takes the written defaults, so the file on disk keeps the remapping.
    // Without this reset the checks below could pass on values still in memory.
    InputBindings::RestoreDefaults(*std::make_unique<Store>());  // forget what is in memory
    {
        auto store = Store::open(dir.string());
        InputBindings::Load(*store);
        EXPECT_EQ(InputBindings::key(InputAction::Throttle, 0), Key::I);
        EXPECT_EQ(InputBindings::key(InputAction::Throttle, 1), Key::Unknown);
        EXPECT_EQ(InputBindings::KeysText(InputAction::Throttle), "I");
        EXPECT_EQ(InputBindings::pad(InputAction::Handbrake), PadControl::Of(engine::PadButton::B));
        EXPECT_EQ(InputBindings::key(InputAction::Brake, 0), Key::Down) << "untouched actions keep their defaults";
        // Memory holds the defaults from here on, so the last block tests the file: had the
        // restore not been stored, its Load would bring \"I\" back.
        InputBindings::RestoreDefaults(*store);
        store->save();
    }
    {
        auto store = Store::open(dir.string());
        InputBindings::Load(*store);
        EXPECT_EQ(InputBindings::KeysText(InputAction::Throttle), "Up / W");
        EXPECT_EQ(InputBindings::pad(InputAction::Handbrake), PadControl::Of(engine::PadButton::A));
    }
    fs::remove_all(dir);
}

// A key or button another action holds is refused and names that action; the game's own keys
// (Escape, F11, the pad's Back) are refused outright. Nothing changes on a refusal.
TEST(InputBindings, ConflictsAndReservedKeysAreRefused) {
    DefaultsAfter restore;
    Store store;
    InputBindings::Load(store);
    // bind is kept as a function so that each change is made inside the loop. other is the action
    // that already holds the key; Count stands for no such action, as with a reserved key.
    struct Case {
        const char* name;
        std::function<InputBindings::Change()> bind;
        InputBindings::Outcome outcome;
        InputAction other;
    };
    const Case cases[] = {
        {"W is the throttle's", [&] { return InputBindings::SetKey(store, InputAction::Handbrake, 1, Key::W); },
         InputBindings::Outcome::Conflict, InputAction::Throttle},
        {"Space is the handbrake's", [&] { return InputBindings::SetKey(store, InputAction::Map, 0, Key::Space); },
         InputBindings::Outcome::Conflict, InputAction::Handbrake},
        {"Escape", [&] { return InputBindings::SetKey(store, InputAction::Pause, 0, Key::Escape); },
         InputBindings::Outcome::Reserved, InputAction::Count},
        {"F11", [&] { return InputBindings::SetKey(store, InputAction::Lights, 0, Key::F11); },
         InputBindings::Outcome::Reserved, InputAction::Count},
        {"pad Y is the lights'", [&] { return InputBindings::SetPad(store, InputAction::Handbrake, PadControl::Of(engine::PadButton::Y)); },
         InputBindings::Outcome::Conflict, InputAction::Lights},
        {"pad Back", [&] { return InputBindings::SetPad(store, InputAction::Map, PadControl::Of(engine::PadButton::Back)); },
         InputBindings::Outcome::Reserved, InputAction::Count},
    };
    // The cases share one store and one set of bindings, so a refusal that still changed something
    // would show in the checks after the loop.
    for (const Case& c : cases) {
        const InputBindings::Change r = c.bind();
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.other, c.other) << c.name;
    }
    EXPECT_EQ(InputBindings::KeysText(InputAction::Handbrake), "Space");
    EXPECT_EQ(InputBindings::KeysText(InputAction::Map), "M");
    EXPECT_EQ(InputBindings::pad(InputAction::Handbrake), PadControl::Of(engine::PadButton::A));
    EXPECT_FALSE(store.hasKey(SettingsKeys::bindKey("handbrake", 1).name)) << "a refusal stores nothing";
    // Rebinding a key onto its own slot is no conflict.
    EXPECT_EQ(InputBindings::SetKey(store, InputAction::Throttle, 1, Key::W).outcome, InputBindings::Outcome::Ok);
}

// A hand-edited or old save: each bad value reads as its default with one log line naming the key.
TEST(PlayerSettings, HostileStoredValuesComeBackSane) {
    DefaultsAfter restore;
    // write puts one bad value under key, and sane tells whether the matching setting holds its
    // default after loading. key must also appear in the log line.
    struct Case {
        const char* key;
        std::function<void(Store&)> write;
        std::function<bool()> sane;
    };
    // The rows cover unknown names, a reserved key, a wrong type, numbers out of range and NaN. A
    // bad number is replaced by the default, not clamped: a music volume of -3 reads as 100, not
    // 0. An fps cap of 50 also falls back to 45, so being positive is not enough. The stored name
    // key1 belongs to slot 0.
    const Case cases[] = {
        {"bind-throttle-key1", [](Store& s) { s.setString("bind-throttle-key1", "NoSuchKey"); },
         [] { return InputBindings::key(InputAction::Throttle, 0) == Key::Up; }},
        {"bind-pause-key1", [](Store& s) { s.setString("bind-pause-key1", "Escape"); },
         [] { return InputBindings::key(InputAction::Pause, 0) == Key::P; }},
        {"bind-map-pad", [](Store& s) { s.setString("bind-map-pad", "turbo"); },
         [] { return InputBindings::pad(InputAction::Map) == PadControl::Of(engine::PadButton::X); }},
        {"bind-lights-key1", [](Store& s) { s.setInt("bind-lights-key1", 76); },
         [] { return InputBindings::key(InputAction::Lights, 0) == Key::L; }},
        {"volume-master", [](Store& s) { s.setInt("volume-master", 900); }, [] { return PlayerOptions::volumeMaster == 100; }},
        {"volume-music", [](Store& s) { s.setInt("volume-music", -3); }, [] { return PlayerOptions::volumeMusic == 100; }},
        {"fpscap", [](Store& s) { s.setInt("fpscap", -5); }, [] { return PlayerOptions::fpsCap == 45; }},
        {"fpscap", [](Store& s) { s.setInt("fpscap", 50); }, [] { return PlayerOptions::fpsCap == 45; }},
        {"cam-distance", [](Store& s) { s.setFloat("cam-distance", 1000.0f); }, [] { return PlayerOptions::camDistance == 9.0f; }},
        {"cam-fov", [](Store& s) { s.setFloat("cam-fov", std::nanf("")); }, [] { return PlayerOptions::camFov == 60.0f; }},
        {"stick-deadzone", [](Store& s) { s.setFloat("stick-deadzone", 0.95f); },
         [] { return PlayerOptions::stickDeadzone == 0.15f; }},
        {"uiscale", [](Store& s) { s.setInt("uiscale", 33); }, [] { return PlayerOptions::uiScale == 0; }},
        {"window-width", [](Store& s) { s.setInt("window-width", 20); }, [] { return PlayerOptions::windowWidth == 1280; }},
    };
    for (const Case& c : cases) {
        Store store;
        c.write(store);
        // Both loaders run under this capture and exactly one line is allowed, so the keys missing
        // from the store must load without logging.
        test::LogCapture log;
        InputBindings::Load(store);
        PlayerOptions::Load(store);
        EXPECT_TRUE(c.sane()) << c.key;
        ASSERT_EQ(log.lines.size(), 1u) << c.key;
        EXPECT_NE(log.lines[0].find(c.key), std::string::npos) << log.lines[0];
    }
    // One key bound to two actions by hand: the first keeps it.
    Store store;
    // Up is already the throttle's default. The map action loses the duplicate and its slot ends
    // up empty; it does not go back to its own default, M.
    store.setString("bind-map-key1", "Up");
    test::LogCapture log;
    InputBindings::Load(store);
    EXPECT_EQ(InputBindings::key(InputAction::Throttle, 0), Key::Up);
    EXPECT_EQ(InputBindings::key(InputAction::Map, 0), Key::Unknown);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
