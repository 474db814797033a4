#include "game/core/InputBindings.h"

#include "game/core/SettingsKeys.h"

#include "engine/base/Log.h"
#include "engine/input/Key.h"
#include "engine/store/SettingsStore.h"

using engine::Key;
using engine::PadAxis;
using engine::PadButton;

namespace {

struct ActionDef {
    const char* id;
    const char* label;
    Key key1, key2;
    PadControl pad;
};

// The game's own defaults: arrows and WASD, Space, L, and the pad's triggers, stick and A/Y.
constexpr ActionDef kDefs[InputBindings::kActions] = {
    {"throttle", "油门", Key::Up, Key::W, PadControl::TriggerRight},
    {"brake", "刹车/倒车", Key::Down, Key::S, PadControl::TriggerLeft},
    {"left", "左转", Key::Left, Key::A, PadControl::DpadLeft},
    {"right", "右转", Key::Right, Key::D, PadControl::DpadRight},
    {"handbrake", "手刹", Key::Space, Key::Unknown, PadControl::A},
    {"lights", "警灯警笛", Key::L, Key::Unknown, PadControl::Y},
    {"viewleft", "视角左转", Key::Q, Key::Unknown, PadControl::LeftShoulder},
    {"viewright", "视角右转", Key::E, Key::Unknown, PadControl::RightShoulder},
    {"map", "地图", Key::M, Key::Unknown, PadControl::X},
    {"pause", "暂停", Key::P, Key::Unknown, PadControl::Start},
};

constexpr const char* kPadNames[] = {"none", "a", "b", "x", "y", "back", "start", "lb", "rb",
                                     "ls", "rs", "up", "down", "left", "right", "lt", "rt"};
constexpr const char* kPadLabels[] = {"—", "A", "B", "X", "Y", "Back", "Start", "LB", "RB",
                                      "LS", "RS", "D-Up", "D-Down", "D-Left", "D-Right", "LT", "RT"};
static_assert(std::size(kPadNames) == static_cast<size_t>(PadControl::Count));
static_assert(std::size(kPadLabels) == static_cast<size_t>(PadControl::Count));

bool isTrigger(PadControl c) { return c == PadControl::TriggerLeft || c == PadControl::TriggerRight; }
PadAxis triggerAxis(PadControl c) { return c == PadControl::TriggerLeft ? PadAxis::TriggerLeft : PadAxis::TriggerRight; }
PadButton button(PadControl c) { return static_cast<PadButton>(static_cast<int>(c) - 1); }

// The pad's Back pauses and leaves screens wherever the player has put the other actions.
bool reservedPad(PadControl c) { return c == PadControl::Back; }

}  // namespace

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
std::string_view InputBindings::PadName(PadControl c) { return kPadNames[static_cast<size_t>(c)]; }
std::string_view InputBindings::PadLabel(PadControl c) { return kPadLabels[static_cast<size_t>(c)]; }

std::optional<PadControl> InputBindings::PadFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadNames); ++i) {
        if (name == kPadNames[i]) return static_cast<PadControl>(i);
    }
    return std::nullopt;
}

Key InputBindings::DefaultKey(InputAction a, int slot) { return slot <= 0 ? kDefs[index(a)].key1 : kDefs[index(a)].key2; }
PadControl InputBindings::DefaultPad(InputAction a) { return kDefs[index(a)].pad; }

bool InputBindings::Reserved(Key k) {
    return k == Key::Escape || k == Key::AppBack || k == Key::F11 || k == Key::LeftBracket || k == Key::RightBracket;
}

void InputBindings::Load(const engine::SettingsStore& store) {
    for (int i = 0; i < kActions; ++i) {
        const auto a = static_cast<InputAction>(i);
        for (int s = 0; s < kSlots; ++s) {
            const StringKey sk = SettingsKeys::bindKey(Id(a), s);
            Key k = DefaultKey(a, s);
            const std::string name = sk.read(store);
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
            for (int j = 0; j <= i && k != Key::Unknown; ++j) {
                for (int t = 0; t < kSlots && !(j == i && t >= s); ++t) {
                    if (keys()[static_cast<size_t>(j)][static_cast<size_t>(t)] != k) continue;
                    engine::logf(engine::LogLevel::Warning, "settings: key {} is bound twice; kept for '{}' only",
                                 engine::keyName(k), kDefs[j].id);
                    k = Key::Unknown;
                    break;
                }
            }
        }
        PadControl& c = pads()[static_cast<size_t>(i)];
        for (int j = 0; j < i && c != PadControl::None; ++j) {
            if (pads()[static_cast<size_t>(j)] == c) {
                engine::logf(engine::LogLevel::Warning, "settings: pad {} is bound twice; kept for '{}' only", PadName(c),
                             kDefs[j].id);
                c = PadControl::None;
            }
        }
    }
}

void InputBindings::storeKey(engine::SettingsStore& store, InputAction a, int slot) {
    const Key k = key(a, slot);
    SettingsKeys::bindKey(Id(a), slot).write(store, k == Key::Unknown ? std::string() : std::string(engine::keyName(k)));
}

void InputBindings::storePad(engine::SettingsStore& store, InputAction a) {
    SettingsKeys::bindPad(Id(a)).write(store, std::string(PadName(pad(a))));
}

InputBindings::Change InputBindings::SetKey(engine::SettingsStore& store, InputAction a, int slot, Key k) {
    if (k != Key::Unknown) {
        if (Reserved(k)) return {Outcome::Reserved, InputAction::Count};
        for (int i = 0; i < kActions; ++i) {
            for (int s = 0; s < kSlots; ++s) {
                if (keys()[static_cast<size_t>(i)][static_cast<size_t>(s)] != k) continue;
                if (i == static_cast<int>(a) && s == static_cast<int>(slotIndex(slot))) return {};
                return {Outcome::Conflict, static_cast<InputAction>(i)};
            }
        }
    }
    keys()[index(a)][slotIndex(slot)] = k;
    storeKey(store, a, slot);
    return {};
}

InputBindings::Change InputBindings::SetPad(engine::SettingsStore& store, InputAction a, PadControl c) {
    if (reservedPad(c)) return {Outcome::Reserved, InputAction::Count};
    if (c != PadControl::None) {
        for (int i = 0; i < kActions; ++i) {
            if (pads()[static_cast<size_t>(i)] == c && i != static_cast<int>(a)) return {Outcome::Conflict, static_cast<InputAction>(i)};
        }
    }
    pads()[index(a)] = c;
    storePad(store, a);
    return {};
}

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

float InputBindings::PadValue(const engine::Input& in, InputAction a) {
    const PadControl c = pad(a);
    if (c == PadControl::None || !in.gamepadConnected()) return 0.0f;
    if (isTrigger(c)) return in.padAxis(triggerAxis(c));
    return in.padButton(button(c)) ? 1.0f : 0.0f;
}

bool InputBindings::Held(const engine::Input& in, InputAction a) {
    for (int s = 0; s < kSlots; ++s) {
        if (key(a, s) != Key::Unknown && in.key(key(a, s))) return true;
    }
    return PadValue(in, a) >= 0.5f;
}

bool InputBindings::Pressed(const engine::Input& in, InputAction a) {
    for (int s = 0; s < kSlots; ++s) {
        if (key(a, s) != Key::Unknown && in.keyDown(key(a, s))) return true;
    }
    const PadControl c = pad(a);
    if (c == PadControl::None) return false;
    return isTrigger(c) ? in.padTriggerDown(triggerAxis(c)) : in.padButtonDown(button(c));
}

std::string InputBindings::KeysText(InputAction a) {
    std::string out;
    for (int s = 0; s < kSlots; ++s) {
        if (key(a, s) == Key::Unknown) continue;
        if (!out.empty()) out += " / ";
        out += engine::keyName(key(a, s));
    }
    return out.empty() ? "—" : out;
}
