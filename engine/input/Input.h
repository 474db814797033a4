// The frame's input snapshot: keys, named axes, mouse, multi-touch, accelerometer, gamepad and the
// Back key. Fed by the platform's events or an input script between frames; read by components.
// Screen positions are pixels from the bottom left (y up), like touch zones. Owned by Engine.
#pragma once

#include "engine/input/Key.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began,
                        Moved,
                        Stationary,
                        Ended,
                        Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels from the bottom left
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PadAxis { LeftX,
                     LeftY,
                     RightX,
                     RightY,
                     TriggerLeft,
                     TriggerRight,
                     Count };
enum class PadButton { A,
                       B,
                       X,
                       Y,
                       Back,
                       Start,
                       LeftShoulder,
                       RightShoulder,
                       LeftStick,
                       RightStick,
                       DpadUp,
                       DpadDown,
                       DpadLeft,
                       DpadRight,
                       Count };

class Input {
public:
    Input();

    // Keys.
    bool key(Key k) const { return m_keys[idx(k)]; }
    bool keyDown(Key k) const { return m_pressed[idx(k)]; }  // went down this frame
    bool keyUp(Key k) const { return m_released[idx(k)]; }   // went up this frame
    bool anyKeyDown() const;
    // "Horizontal" (Left/A -, Right/D +, left stick x) and "Vertical" (Down/S -, Up/W +, left stick y):
    // keys move the value towards +-1 at 3 units/s and it falls back at 3 units/s (snapping through 0
    // on reversal); a stick, when larger, wins. Unknown names give 0.
    float axis(std::string_view name) const;
    // -1, 0 or 1 from the keys alone (the stick's sign when it is past the dead zone).
    float axisRaw(std::string_view name) const;
    // The keys' smoothed part of an axis alone (no stick).
    float keyAxis(std::string_view name) const;
    // Which keys drive "Horizontal" or "Vertical" (remapped controls); other names are ignored.
    void setAxisKeys(std::string_view name, std::vector<Key> negative, std::vector<Key> positive);
    // Stick travel ignored around the centre, 0..0.9 (default 0.15); the rest is rescaled to 0..1.
    void setStickDeadZone(float deadZone);
    float stickDeadZone() const { return m_deadZone; }
    float deadZoned(float stickValue) const;
    // Escape or the phone's Back went down this frame.
    bool backPressed() const { return keyDown(Key::Escape) || keyDown(Key::AppBack); }

    // Mouse (buttons 0 left, 1 right, 2 middle).
    glm::vec2 mousePosition() const { return m_mouse; }
    bool mouseButton(int b) const { return b >= 0 && b < 3 && m_mouseButtons[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && m_mouseDown[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && m_mouseUp[b]; }
    float mouseWheel() const { return m_wheel; }

    // Touches of this frame; a touch that began and ended between two frames is reported as Began
    // in one frame and Ended in the next.
    const std::vector<Touch>& touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // With mouseAsTouch the left button acts as finger 0 (the phone path on a desktop).
    void setMouseAsTouch(bool on) { m_mouseAsTouch = on; }
    bool mouseAsTouch() const { return m_mouseAsTouch; }

    // Accelerometer in g, device frame: lying flat face up reads (0, 0, -1). On a desktop without a
    // sensor, held keys tilt a stand-in (see setTiltKeys).
    glm::vec3 acceleration() const { return m_accel; }
    bool hasAccelerometer() const { return m_hasSensor; }
    void setTiltKeys(Key left, Key right) {
        m_tiltLeft = left;
        m_tiltRight = right;
    }

    // Gamepad (the first connected controller): sticks -1..1 (y up positive), triggers 0..1.
    bool gamepadConnected() const { return m_padConnected; }
    float padAxis(PadAxis a) const { return m_padAxes[static_cast<size_t>(a)]; }
    bool padButton(PadButton b) const { return m_padButtons[static_cast<size_t>(b)]; }
    bool padButtonDown(PadButton b) const { return m_padDown[static_cast<size_t>(b)]; }
    // A trigger pulled past half way this frame (triggers bound like buttons).
    bool padTriggerDown(PadAxis trigger) const {
        return trigger == PadAxis::TriggerLeft ? m_triggerDown[0] : trigger == PadAxis::TriggerRight && m_triggerDown[1];
    }
    // Whether the pad was connected or disconnected this frame.
    bool gamepadChanged() const { return m_padChanged; }
    // Rumble requests for the platform (strength 0..1, seconds); taken once per frame.
    void rumble(float strength, float seconds) {
        m_rumbleStrength = std::max(m_rumbleStrength, strength);
        m_rumbleSeconds = std::max(m_rumbleSeconds, seconds);
    }
    bool takeRumble(float& strength, float& seconds) {
        if (m_rumbleSeconds <= 0.0f) return false;
        strength = m_rumbleStrength;
        seconds = m_rumbleSeconds;
        m_rumbleStrength = m_rumbleSeconds = 0.0f;
        return true;
    }
    // A real finger has touched the screen since the start (the mouse acting as one does not count).
    bool touchSeen() const { return m_touchSeen; }

    // Screen size used to flip platform (top-left) coordinates; set by the platform.
    void setScreenSize(int w, int h) {
        m_screenW = w;
        m_screenH = h;
    }
    glm::ivec2 screenSize() const { return {m_screenW, m_screenH}; }

    // --- Feeding, by the platform or a script. Positions given from the top left, in pixels. ---
    // Clears per-frame edges, ages touches; call once at the start of a frame.
    void beginFrame();
    // Integrates axes and the tilt stand-in over dt (unscaled seconds); call after feeding.
    void endFeeding(float unscaledDt);
    void keyEvent(Key k, bool down);
    void mouseMove(float xTopLeft, float yTopLeft);
    void mouseButtonEvent(int button, bool down);
    void mouseWheelEvent(float dy) { m_wheel += dy; }
    void touchDown(int finger, float xTopLeft, float yTopLeft);
    void touchMove(int finger, float xTopLeft, float yTopLeft);
    void touchUp(int finger, float xTopLeft, float yTopLeft);
    void touchCancel(int finger);
    // Cancels every live touch and releases every key (focus lost: nothing may stay held).
    void releaseAll();
    void setAcceleration(const glm::vec3& g, bool fromSensor);
    void setGamepadConnected(bool on);
    void padAxisEvent(PadAxis a, float value);
    void padButtonEvent(PadButton b, bool down);

private:
    static size_t idx(Key k) { return static_cast<size_t>(k); }
    glm::vec2 flip(float x, float y) const { return {x, static_cast<float>(m_screenH) - y}; }
    Touch* findTouch(int finger);
    float keyAxisTarget(std::string_view name) const;
    struct KeyAxis {
        std::vector<Key> negative, positive;
        float value = 0.0f;
    };
    const KeyAxis* keyAxisOf(std::string_view name) const;

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> m_keys{};
    std::array<bool, kKeys> m_pressed{};
    std::array<bool, kKeys> m_released{};
    KeyAxis m_horizontal{{Key::Left, Key::A}, {Key::Right, Key::D}};
    KeyAxis m_vertical{{Key::Down, Key::S}, {Key::Up, Key::W}};
    float m_deadZone = 0.15f;

    glm::vec2 m_mouse{0.0f};
    std::array<bool, 3> m_mouseButtons{}, m_mouseDown{}, m_mouseUp{};
    float m_wheel = 0.0f;
    bool m_mouseAsTouch = false;

    std::vector<Touch> m_touches;
    std::vector<int> m_endNextFrame;  // fingers that ended in the frame they began

    glm::vec3 m_accel{0.0f, 0.0f, -1.0f};
    bool m_hasSensor = false;
    Key m_tiltLeft = Key::LeftBracket;
    Key m_tiltRight = Key::RightBracket;
    float m_tiltStandIn = 0.0f;

    bool m_padConnected = false;
    std::array<float, static_cast<size_t>(PadAxis::Count)> m_padAxes{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> m_padButtons{}, m_padDown{};
    std::array<bool, 2> m_triggerDown{};
    bool m_padChanged = false;
    float m_rumbleStrength = 0.0f, m_rumbleSeconds = 0.0f;
    bool m_touchSeen = false;

    int m_screenW = 1280;
    int m_screenH = 720;
};

}  // namespace engine
