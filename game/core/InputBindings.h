// The player's keys and pad buttons for each driving action: defaults, the stored remapping (one
// settings key per slot), conflict and reserved-key refusal, and the questions the car's controls
// ask every frame (held, pressed). Process-wide like Config; loaded by StartUp, changed by the
// options screen, read by InputClavier and the hints that show the keys.
#pragma once

#include "engine/input/Input.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

enum class InputAction { Throttle,
                         Brake,
                         SteerLeft,
                         SteerRight,
                         Handbrake,
                         Lights,
                         ViewLeft,
                         ViewRight,
                         Map,
                         Pause,
                         Count };

// A pad button or trigger, as bound to an action: the engine's own button or axis; an empty one
// leaves the action to the keyboard.
struct PadControl {
    enum class Kind : unsigned char { None,
                                      Button,
                                      Trigger };
    Kind kind = Kind::None;
    engine::PadButton button = engine::PadButton::Count;
    engine::PadAxis trigger = engine::PadAxis::Count;  // TriggerLeft or TriggerRight

    static constexpr PadControl Of(engine::PadButton b) { return {Kind::Button, b, engine::PadAxis::Count}; }
    static constexpr PadControl Of(engine::PadAxis t) { return {Kind::Trigger, engine::PadButton::Count, t}; }
    constexpr bool none() const { return kind == Kind::None; }
    bool operator==(const PadControl&) const = default;

    // Every bindable control, numbered: none, the buttons in the engine's order, then both triggers.
    static constexpr int kCount = 1 + static_cast<int>(engine::PadButton::Count) + 2;
    static PadControl FromIndex(int i);
    int index() const;
};

class InputBindings {
public:
    static constexpr int kActions = static_cast<int>(InputAction::Count);
    static constexpr int kSlots = 2;  // two keys per action (arrows and letters)

    enum class Outcome { Ok,
                         Conflict,    // another action already uses it; `other` says which
                         Reserved };  // Escape, F11, Back: the game's own
    struct Change {
        Outcome outcome = Outcome::Ok;
        InputAction other = InputAction::Count;
    };

    // The settings-key part ("throttle") and the label the player reads ("油门").
    static std::string_view Id(InputAction a);
    static std::string_view Label(InputAction a);
    static std::string_view PadName(PadControl c);   // as stored and as input scripts spell it
    static std::string_view PadLabel(PadControl c);  // as shown ("RT", "A")
    static std::optional<PadControl> PadFromName(std::string_view name);

    static engine::Key DefaultKey(InputAction a, int slot);
    static PadControl DefaultPad(InputAction a);

    static engine::Key key(InputAction a, int slot) { return keys()[index(a)][slotIndex(slot)]; }
    static PadControl pad(InputAction a) { return pads()[index(a)]; }

    // Reads every slot; a name that is no key or button resets that slot to its default (one log
    // line each), and a key bound twice keeps only its first action.
    static void Load(const engine::SettingsStore& store);
    // Binds and stores (the caller saves). Unknown clears the slot.
    static Change SetKey(engine::SettingsStore& store, InputAction a, int slot, engine::Key k);
    static Change SetPad(engine::SettingsStore& store, InputAction a, PadControl c);
    static void RestoreDefaults(engine::SettingsStore& store);
    static bool Reserved(engine::Key k);

    // Hands the steering and throttle keys to the input's "Horizontal" and "Vertical" axes.
    static void ApplyAxes(engine::Input& in);

    static bool Held(const engine::Input& in, InputAction a);
    static bool Pressed(const engine::Input& in, InputAction a);
    // 0..1: a trigger's travel, 1 for a held button or key.
    static float PadValue(const engine::Input& in, InputAction a);

    // "Up / W", "Space", "—" for nothing bound.
    static std::string KeysText(InputAction a);

private:
    static size_t index(InputAction a) { return static_cast<size_t>(a); }
    static size_t slotIndex(int s) { return s <= 0 ? 0 : 1; }
    static std::array<std::array<engine::Key, kSlots>, kActions>& keys();
    static std::array<PadControl, kActions>& pads();
    static void storeKey(engine::SettingsStore& store, InputAction a, int slot);
    static void storePad(engine::SettingsStore& store, InputAction a);
};
