// The engine's own key codes (no platform types leak into game code), with their names as used
// by input scripts and key bindings ("Up", "Space", "A", "F11", "Escape").
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// clang-format off
enum class Key {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Comma, Period, Slash, Backslash, Grave,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadEnter,
    // The phone's Back button (also reported as Escape's action, see Input::backPressed).
    AppBack,
    Count
};
// clang-format on

std::string_view keyName(Key key);
// Case-insensitive; nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
