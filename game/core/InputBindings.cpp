/*
 * Keeps one process-wide table of keys and one of pad controls, both starting from the defaults
 * listed here. Loading overwrites them from the settings store and then removes double bindings;
 * later changes are checked against the tables first, then written to table and store together.
 * The per-frame questions and the key hints read the same tables, so they see a change at once.
 * The input's axes are the exception: they receive key lists built at the moment of the call, so
 * they need another call after a remap.
 */
#include "game/core/InputBindings.h"

#include "game/core/SettingsKeys.h"

#include "engine/base/Log.h"
#include "engine/input/Key.h"
#include "engine/store/SettingsStore.h"

using engine::Key;
using engine::PadAxis;
using engine::PadButton;

namespace {

// One row per action. Rows are found by the action's number, so their order must follow
// InputAction. The id is part of the settings key, and changing it would orphan stored bindings.
struct ActionDef {
    const char* id;
    const char* label;
    Key key1, key2;
    PadControl pad;
};

// The game's own defaults: arrows and WASD, Space, L, and the pad's triggers, stick and A/Y.
constexpr ActionDef kDefs[InputBindings::kActions] = {
    {"throttle", "油门", Key::Up, Key::W, PadControl::Of(PadAxis::TriggerRight)},
    {"brake", "刹车/倒车", Key::Down, Key::S, PadControl::Of(PadAxis::TriggerLeft)},
    {"left", "左转", Key::Left, Key::A, PadControl::Of(PadButton::DpadLeft)},
    {"right", "右转", Key::Right, Key::D, PadControl::Of(PadButton::DpadRight)},
    {"handbrake", "手刹", Key::Space, Key::Unknown, PadControl::Of(PadButton::A)},
    {"lights", "警灯警笛", Key::L, Key::Unknown, PadControl::Of(PadButton::Y)},
    {"viewleft", "视角左转", Key::Q, Key::Unknown, PadControl::Of(PadButton::LeftShoulder)},
    {"viewright", "视角右转", Key::E, Key::Unknown, PadControl::Of(PadButton::RightShoulder)},
    {"map", "地图", Key::M, Key::Unknown, PadControl::Of(PadButton::X)},
    {"pause", "暂停", Key::P, Key::Unknown, PadControl::Of(PadButton::Start)},
};

// The position is PadControl::index(): 0 for none, 1 to 14 for the buttons, 15 and 16 for the
// triggers. These spellings are stored, so a renamed entry would no longer be recognised in
// existing settings.
constexpr const char* kPadNames[] = {"none", "a", "b", "x", "y", "back", "start", "lb", "rb",
                                     "ls", "rs", "up", "down", "left", "right", "lt", "rt"};
constexpr const char* kPadLabels[] = {"—", "A", "B", "X", "Y", "Back", "Start", "LB", "RB",
                                      "LS", "RS", "D-Up", "D-Down", "D-Left", "D-Right", "LT", "RT"};
// These checks catch a missing or extra entry, not a wrong order; both lists must still follow the
// engine's button order.
static_assert(std::size(kPadNames) == static_cast<size_t>(PadControl::kCount));
static_assert(std::size(kPadLabels) == static_cast<size_t>(PadControl::kCount));
constexpr int kButtons = static_cast<int>(PadButton::Count);

// The pad's Back pauses and leaves screens wherever the player has put the other actions.
bool reservedPad(PadControl c) { return c == PadControl::Of(PadButton::Back); }

}  // namespace

// Inverse of index(): 1 is the engine's button 0, 16 is the right trigger. Numbers outside the
// range give an empty control.
PadControl PadControl::FromIndex(int i) {
    if (i >= 1 && i <= kButtons) return Of(static_cast<PadButton>(i - 1));
    if (i == kButtons + 1) return Of(PadAxis::TriggerLeft);
    if (i == kButtons + 2) return Of(PadAxis::TriggerRight);
    return {};
}

int PadControl::index() const {
    switch (kind) {
        case Kind::Button: return 1 + static_cast<int>(button);
        case Kind::Trigger: return trigger == PadAxis::TriggerLeft ? kButtons + 1 : kButtons + 2;
        case Kind::None: break;
    }
    return 0;
}

// Filled with the defaults on the first call, so a lookup before Load still gets usable keys. The
// reference is to the shared table itself, and writing through it changes the binding.
std::array<std::array<Key, InputBindings::kSlots>, InputBindings::kActions>& InputBindings::keys() {
    static std::array<std::array<Key, kSlots>, kActions> k = [] {
        std::array<std::array<Key, kSlots>, kActions> d{};
        for (int i = 0; i < kActions; ++i) d[static_cast<size_t>(i)] = {kDefs[i].key1, kDefs[i].key2};
        return d;
    }();
    return k;
}

std::array<PadControl, InputBindings::kActions>& InputBindings::pads() {
    static std::array<PadControl, kActions> p = [] {
        std::array<PadControl, kActions> d{};
        for (int i = 0; i < kActions; ++i) d[static_cast<size_t>(i)] = kDefs[i].pad;
        return d;
    }();
    return p;
}

std::string_view InputBindings::Id(InputAction a) { return kDefs[index(a)].id; }
std::string_view InputBindings::Label(InputAction a) { return kDefs[index(a)].label; }
std::string_view InputBindings::PadName(PadControl c) { return kPadNames[static_cast<size_t>(c.index())]; }
std::string_view InputBindings::PadLabel(PadControl c) { return kPadLabels[static_cast<size_t>(c.index())]; }

// The match is exact, including case. "none" returns an empty control, which is a valid binding,
// while an unknown name returns nullopt.
std::optional<PadControl> InputBindings::PadFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadNames); ++i) {
        if (name == kPadNames[i]) return PadControl::FromIndex(static_cast<int>(i));
    }
    return std::nullopt;
}

Key InputBindings::DefaultKey(InputAction a, int slot) { return slot <= 0 ? kDefs[index(a)].key1 : kDefs[index(a)].key2; }
PadControl InputBindings::DefaultPad(InputAction a) { return kDefs[index(a)].pad; }

bool InputBindings::Reserved(Key k) {
    return k == Key::Escape || k == Key::AppBack || k == Key::F11 || k == Key::LeftBracket || k == Key::RightBracket;
}

// Works in two passes: every slot is read first, then duplicates are cleared across the finished
// tables. The store is only read, so corrections made here last for this run and are not written
// back.
void InputBindings::Load(const engine::SettingsStore& store) {
    for (int i = 0; i < kActions; ++i) {
        const auto a = static_cast<InputAction>(i);
        for (int s = 0; s < kSlots; ++s) {
            const StringKey sk = SettingsKeys::bindKey(Id(a), s);
            Key k = DefaultKey(a, s);
            const std::string name = sk.read(store);
            // A value equal to the setting's own default keeps the game's default key. Otherwise
            // an empty name means a cleared slot, and other names must parse to a key that is not
            // reserved.
            if (name != sk.def) {
                const std::optional<Key> parsed = name.empty() ? std::optional<Key>(Key::Unknown) : engine::keyFromName(name);
                if (!parsed || (*parsed != Key::Unknown && Reserved(*parsed))) {
                    engine::logf(engine::LogLevel::Warning, "settings: '{}' = '{}' is no key the game can use; read as {}",
                                 sk.name, name, engine::keyName(k));
                } else {
                    k = *parsed;
                }
            }
            keys()[index(a)][static_cast<size_t>(s)] = k;
        }
        const StringKey pk = SettingsKeys::bindPad(Id(a));
        const std::string pname = pk.read(store);
        const std::optional<PadControl> c = pname == pk.def ? std::optional<PadControl>(DefaultPad(a)) : PadFromName(pname);
        if (!c || reservedPad(*c)) {
            engine::logf(engine::LogLevel::Warning, "settings: '{}' = '{}' is no pad button the game can use; read as {}",
                         pk.name, pname, PadName(DefaultPad(a)));
        }
        pads()[index(a)] = c && !reservedPad(*c) ? *c : DefaultPad(a);
    }
    // A hand-edited store may bind one key to two actions: the first keeps it.
    for (int i = 0; i < kActions; ++i) {
        for (int s = 0; s < kSlots; ++s) {
            Key& k = keys()[static_cast<size_t>(i)][static_cast<size_t>(s)];
            if (k == Key::Unknown) continue;
            // Compares only with earlier slots, including the earlier slot of the same action. If
            // the store gives Space to throttle, the handbrake's default Space is cleared, because
            // throttle comes first.
            for (int j = 0; j <= i && k != Key::Unknown; ++j) {
                for (int t = 0; t < kSlots && !(j == i && t >= s); ++t) {
                    if (keys()[static_cast<size_t>(j)][static_cast<size_t>(t)] != k) continue;
                    engine::logf(engine::LogLevel::Warning, "settings: key {} is bound twice; kept for '{}' only",
                                 engine::keyName(k), kDefs[j].id);
                    // k refers to the table entry, so this clears the binding itself and also ends
                    // the loop over j. The log line has to come first, as it still needs the key's
                    // name.
                    k = Key::Unknown;
                    break;
                }
            }
        }
        PadControl& c = pads()[static_cast<size_t>(i)];
        // Empty controls are skipped, so any number of actions may go without a pad button.
        for (int j = 0; j < i && !c.none(); ++j) {
            if (pads()[static_cast<size_t>(j)] == c) {
                engine::logf(engine::LogLevel::Warning, "settings: pad {} is bound twice; kept for '{}' only", PadName(c),
                             kDefs[j].id);
                c = PadControl{};
            }
        }
    }
}

// Writes what the table holds now, so the table must be updated before this call. An unbound slot
// is stored as an empty string.
void InputBindings::storeKey(engine::SettingsStore& store, InputAction a, int slot) {
    const Key k = key(a, slot);
    SettingsKeys::bindKey(Id(a), slot).write(store, k == Key::Unknown ? std::string() : std::string(engine::keyName(k)));
}

void InputBindings::storePad(engine::SettingsStore& store, InputAction a) {
    SettingsKeys::bindPad(Id(a)).write(store, std::string(PadName(pad(a))));
}

// A refusal leaves both table and store untouched. Unknown skips the checks, because clearing a
// slot cannot conflict.
InputBindings::Change InputBindings::SetKey(engine::SettingsStore& store, InputAction a, int slot, Key k) {
    if (k != Key::Unknown) {
        if (Reserved(k)) return {Outcome::Reserved, InputAction::Count};
        for (int i = 0; i < kActions; ++i) {
            for (int s = 0; s < kSlots; ++s) {
                if (keys()[static_cast<size_t>(i)][static_cast<size_t>(s)] != k) continue;
                // Rebinding a slot to its present key succeeds without a write. The same key in
                // the action's other slot is a conflict naming that very action: Up for throttle's
                // second slot returns Throttle.
                if (i == static_cast<int>(a) && s == static_cast<int>(slotIndex(slot))) return {};
                return {Outcome::Conflict, static_cast<InputAction>(i)};
            }
        }
    }
    keys()[index(a)][slotIndex(slot)] = k;
    storeKey(store, a, slot);
    return {};
}

// Unlike SetKey, choosing the control the action already has passes the check and is stored again.
InputBindings::Change InputBindings::SetPad(engine::SettingsStore& store, InputAction a, PadControl c) {
    if (reservedPad(c)) return {Outcome::Reserved, InputAction::Count};
    if (!c.none()) {
        for (int i = 0; i < kActions; ++i) {
            if (pads()[static_cast<size_t>(i)] == c && i != static_cast<int>(a)) return {Outcome::Conflict, static_cast<InputAction>(i)};
        }
    }
    pads()[index(a)] = c;
    storePad(store, a);
    return {};
}

// Writes the tables directly instead of going through SetKey and SetPad, which could refuse a
// default still held by an action not yet reset.
void InputBindings::RestoreDefaults(engine::SettingsStore& store) {
    for (int i = 0; i < kActions; ++i) {
        const auto a = static_cast<InputAction>(i);
        for (int s = 0; s < kSlots; ++s) {
            keys()[index(a)][static_cast<size_t>(s)] = DefaultKey(a, s);
            storeKey(store, a, s);
        }
        pads()[index(a)] = DefaultPad(a);
        storePad(store, a);
    }
}

void InputBindings::ApplyAxes(engine::Input& in) {
    auto both = [](InputAction a) {
        std::vector<Key> v;
        for (int s = 0; s < kSlots; ++s) {
            if (key(a, s) != Key::Unknown) v.push_back(key(a, s));
        }
        return v;
    };
    in.setAxisKeys("Horizontal", both(InputAction::SteerLeft), both(InputAction::SteerRight));
    in.setAxisKeys("Vertical", both(InputAction::Brake), both(InputAction::Throttle));
}

// Looks at the pad only, not the keys. A trigger gives its axis value, a button 0 or 1, and a
// missing pad or empty binding 0.
float InputBindings::PadValue(const engine::Input& in, InputAction a) {
    const PadControl c = pad(a);
    if (c.none() || !in.gamepadConnected()) return 0.0f;
    if (c.kind == PadControl::Kind::Trigger) return in.padAxis(c.trigger);
    return in.padButton(c.button) ? 1.0f : 0.0f;
}

bool InputBindings::Held(const engine::Input& in, InputAction a) {
    for (int s = 0; s < kSlots; ++s) {
        if (key(a, s) != Key::Unknown && in.key(key(a, s))) return true;
    }
    return PadValue(in, a) >= 0.5f;
}

// Asks for the moment of pressing rather than the state. A trigger's press is judged by the
// input's padTriggerDown, not by the 0.5 threshold of Held.
bool InputBindings::Pressed(const engine::Input& in, InputAction a) {
    for (int s = 0; s < kSlots; ++s) {
        if (key(a, s) != Key::Unknown && in.keyDown(key(a, s))) return true;
    }
    const PadControl c = pad(a);
    if (c.none()) return false;
    return c.kind == PadControl::Kind::Trigger ? in.padTriggerDown(c.trigger) : in.padButtonDown(c.button);
}

// The separator is added only after earlier text, so a cleared first slot gives "W" rather than "
// / W".
std::string InputBindings::KeysText(InputAction a) {
    std::string out;
    for (int s = 0; s < kSlots; ++s) {
        if (key(a, s) == Key::Unknown) continue;
        if (!out.empty()) out += " / ";
        out += engine::keyName(key(a, s));
    }
    return out.empty() ? "—" : out;
}
