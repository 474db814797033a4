/*
 * Converts between keys and their names through one table indexed by the Key value, so the names
 * must stand in exactly the enum's order. keyName indexes the table directly, while keyFromName
 * searches it without regard to case and also knows a few short aliases.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Apostrophe", "Comma", "Period", "Slash",
    "Backslash", "Grave",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadPlus", "KeypadMinus", "KeypadEnter",
    "AppBack",
};
// clang-format on

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string_view keyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starting at 1 keeps the word "Unknown" from being accepted as a key; it gives nullopt like
    // any other unmatched name.
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (equalsNoCase(kNames[i], name)) return static_cast<Key>(i);
    }
    // Aliases work in this direction only: "Esc" gives Key::Escape, whose keyName is "Escape".
    if (equalsNoCase(name, "Enter")) return Key::Return;
    if (equalsNoCase(name, "Esc")) return Key::Escape;
    return std::nullopt;
}

}  // namespace engine
