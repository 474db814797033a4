#include "engine/input/Input.h"

#include "engine/base/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kAxisSensitivity = 3.0f;   // units/s towards a held key's target
constexpr float kAxisGravity = 3.0f;       // units/s back to rest
constexpr float kTiltStandInMax = 0.5f;    // g of sideways tilt at full key hold, ~30 degrees
constexpr float kTiltStandInSpeed = 2.0f;  // g/s

bool anyHeld(const std::vector<Key>& keys, const std::array<bool, static_cast<size_t>(Key::Count)>& down) {
    for (Key k : keys) {
        if (down[static_cast<size_t>(k)]) return true;
    }
    return false;
}
}  // namespace

float Input::deadZoned(float v) const {
    if (std::fabs(v) < m_deadZone) return 0.0f;
    // Rescaling makes the output grow from 0 at the zone's edge instead of jumping to 0.15: with
    // the default zone a stick at 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and full travel still
    // gives 1.
    return (v - mathf::sign(v) * m_deadZone) / (1.0f - m_deadZone);
}

void Input::setStickDeadZone(float d) {
    // The cap of 0.9 keeps the divisor in deadZoned well above zero; a NaN or infinite value
    // leaves the old setting.
    if (std::isfinite(d)) m_deadZone = mathf::clamp(d, 0.0f, 0.9f);
}

const Input::KeyAxis* Input::keyAxisOf(std::string_view name) const {
    if (name == "Horizontal") return &m_horizontal;
    if (name == "Vertical") return &m_vertical;
    return nullptr;
}

void Input::setAxisKeys(std::string_view name, std::vector<Key> negative, std::vector<Key> positive) {
    // The const lookup is shared with the readers; casting const away is sound because this method
    // is itself non-const and the result points to one of its own members.
    KeyAxis* a = const_cast<KeyAxis*>(keyAxisOf(name));
    if (!a) return;
    // anyHeld uses these keys as array indexes without a check, so values outside the table must
    // be dropped before they are stored.
    std::erase_if(negative, [](Key k) { return k == Key::Unknown || k >= Key::Count; });
    std::erase_if(positive, [](Key k) { return k == Key::Unknown || k >= Key::Count; });
    a->negative = std::move(negative);
    a->positive = std::move(positive);
}

float Input::keyAxis(std::string_view name) const {
    const KeyAxis* a = keyAxisOf(name);
    return a ? a->value : 0.0f;
}

Input::Input() = default;

bool Input::anyKeyDown() const {
    return std::any_of(m_pressed.begin(), m_pressed.end(), [](bool b) { return b; });
}

float Input::keyAxisTarget(std::string_view name) const {
    const KeyAxis* a = keyAxisOf(name);
    if (!a) return 0.0f;
    // Opposite keys held together cancel to 0, which endFeeding treats like no key at all: the
    // axis falls back to rest.
    return (anyHeld(a->positive, m_keys) ? 1.0f : 0.0f) - (anyHeld(a->negative, m_keys) ? 1.0f : 0.0f);
}

float Input::axis(std::string_view name) const {
    float keys = 0.0f, stick = 0.0f;
    if (name == "Horizontal") {
        keys = m_horizontal.value;
        stick = deadZoned(padAxis(PadAxis::LeftX));
    } else if (name == "Vertical") {
        keys = m_vertical.value;
        stick = deadZoned(padAxis(PadAxis::LeftY));
    } else {
        return 0.0f;
    }
    // The two sources are not added; the one further from rest wins, and a tie goes to the keys.
    return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

float Input::axisRaw(std::string_view name) const {
    float keys = keyAxisTarget(name);
    // Held keys beat the stick whatever its travel, but an opposed pair sums to 0 and lets the
    // stick decide.
    if (keys != 0.0f) return keys;
    float stick = name == "Horizontal" ? deadZoned(padAxis(PadAxis::LeftX))
        : name == "Vertical"           ? deadZoned(padAxis(PadAxis::LeftY))
                                       : 0.0f;
    return stick == 0.0f ? 0.0f : mathf::sign(stick);
}

void Input::beginFrame() {
    m_pressed.fill(false);
    m_released.fill(false);
    m_mouseDown.fill(false);
    m_mouseUp.fill(false);
    m_padDown.fill(false);
    m_triggerDown.fill(false);
    m_padChanged = false;
    m_wheel = 0.0f;
    // Finished touches stay listed for the frame that reports them and go here. This has to come
    // before the loop below, which would otherwise turn them back to Stationary.
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : m_touches) {
        t.deltaPosition = glm::vec2(0.0f);
        // touchUp left this finger at Began because it lifted in the frame it landed; now its end
        // is reported.
        if (std::find(m_endNextFrame.begin(), m_endNextFrame.end(), t.fingerId) != m_endNextFrame.end()) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = TouchPhase::Stationary;
        }
    }
    m_endNextFrame.clear();
}

void Input::endFeeding(float dt) {
    auto integrate = [dt](float value, float target) {
        if (target != 0.0f) {
            // With the value at 0.8, an opposite key and dt 0.1, the axis restarts from 0 and
            // reaches -0.3 in this step, rather than only dropping to 0.5.
            if (value != 0.0f && mathf::sign(value) != mathf::sign(target)) value = 0.0f;  // snap on reversal
            return mathf::moveTowards(value, target, kAxisSensitivity * dt);
        }
        return mathf::moveTowards(value, 0.0f, kAxisGravity * dt);
    };
    m_horizontal.value = integrate(m_horizontal.value, keyAxisTarget("Horizontal"));
    m_vertical.value = integrate(m_vertical.value, keyAxisTarget("Vertical"));
    if (!m_hasSensor) {
        float target = (key(m_tiltRight) ? kTiltStandInMax : 0.0f) - (key(m_tiltLeft) ? kTiltStandInMax : 0.0f);
        m_tiltStandIn = mathf::moveTowards(m_tiltStandIn, target, kTiltStandInSpeed * dt);
        // Phone held in landscape, tilted like a steering wheel: the sideways tilt is on x.
        float x = m_tiltStandIn;
        // z is chosen so the vector keeps length 1, like gravity on a device at rest: x = 0.5
        // gives z of about -0.866. The max keeps rounding from passing a negative number to sqrt.
        m_accel = glm::vec3(x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
    }
}

void Input::keyEvent(Key k, bool down) {
    size_t i = idx(k);
    if (i == 0 || i >= kKeys) return;
    // Down and up within one frame raise both edges while key() reads false, so a quick press is
    // still seen through keyDown.
    if (down && !m_keys[i]) m_pressed[i] = true;
    if (!down && m_keys[i]) m_released[i] = true;
    m_keys[i] = down;
}

void Input::mouseMove(float x, float y) {
    glm::vec2 p = flip(x, y);
    glm::vec2 delta = p - m_mouse;
    m_mouse = p;
    if (m_mouseAsTouch && m_mouseButtons[0]) {
        if (Touch* t = findTouch(0)) {
            t->deltaPosition += delta;
            t->position = p;
            // A finger that landed this frame stays Began even if it moves, so its start is not
            // lost; the motion still shows in its position and delta.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
    }
}

void Input::mouseButtonEvent(int b, bool down) {
    if (b < 0 || b >= 3) return;
    if (down && !m_mouseButtons[b]) m_mouseDown[b] = true;
    if (!down && m_mouseButtons[b]) m_mouseUp[b] = true;
    // Stored before touchDown is called below, which reads it to tell the mouse acting as finger 0
    // from a real finger.
    m_mouseButtons[b] = down;
    if (m_mouseAsTouch && b == 0) {
        // m_mouse is already flipped and touchDown flips again, so y is turned back first: on a
        // 720-pixel screen, 700 becomes 20 here and 700 again in the touch.
        float yTop = static_cast<float>(m_screenH) - m_mouse.y;
        if (down)
            touchDown(0, m_mouse.x, yTop);
        else
            touchUp(0, m_mouse.x, yTop);
    }
}

Touch* Input::findTouch(int finger) {
    for (Touch& t : m_touches) {
        // Finished touches are skipped, so one finger id can be in the list twice in a frame: the
        // old touch that ended and a new live one.
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    }
    return nullptr;
}

void Input::touchDown(int finger, float x, float y) {
    if (!(m_mouseAsTouch && finger == 0 && m_mouseButtons[0])) m_touchSeen = true;
    // A second "down" for a live finger means we missed its end: end the old one first.
    if (Touch* t = findTouch(finger)) t->phase = TouchPhase::Canceled;
    m_touches.push_back(Touch{finger, flip(x, y), glm::vec2(0.0f), TouchPhase::Began});
}

void Input::touchMove(int finger, float x, float y) {
    Touch* t = findTouch(finger);
    if (!t) return;
    glm::vec2 p = flip(x, y);
    t->deltaPosition += p - t->position;
    t->position = p;
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int finger, float x, float y) {
    Touch* t = findTouch(finger);
    if (!t) return;
    t->position = flip(x, y);
    if (t->phase == TouchPhase::Began) {
        m_endNextFrame.push_back(finger);  // report Began now, Ended next frame
    } else {
        t->phase = TouchPhase::Ended;
    }
}

void Input::touchCancel(int finger) {
    if (Touch* t = findTouch(finger)) t->phase = TouchPhase::Canceled;
    // A pending end left behind could be applied to a new touch that reuses this id in the same
    // frame.
    std::erase(m_endNextFrame, finger);
}

void Input::releaseAll() {
    for (size_t i = 0; i < kKeys; ++i) {
        // Raising the release edge lets code that waits for keyUp see the release even though no
        // key event came.
        if (m_keys[i]) m_released[i] = true;
        m_keys[i] = false;
    }
    for (int b = 0; b < 3; ++b) {
        if (m_mouseButtons[b]) m_mouseUp[b] = true;
        m_mouseButtons[b] = false;
    }
    for (Touch& t : m_touches) {
        // A touch that has already ended keeps that phase; one still waiting for its delayed end
        // is canceled instead, which is why the pending list is emptied below.
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    }
    m_endNextFrame.clear();
    m_padAxes.fill(0.0f);
    m_padButtons.fill(false);
}

void Input::setAcceleration(const glm::vec3& g, bool fromSensor) {
    if (!mathf::isFinite(g)) return;
    m_accel = g;
    if (fromSensor) m_hasSensor = true;
}

void Input::setGamepadConnected(bool on) {
    if (on != m_padConnected) m_padChanged = true;
    m_padConnected = on;
    if (!on) {
        // No release events can be counted on after a disconnect, so a held stick or button is put
        // to rest here.
        m_padAxes.fill(0.0f);
        m_padButtons.fill(false);
    }
}

void Input::padAxisEvent(PadAxis a, float value) {
    if (!std::isfinite(value)) return;
    bool trigger = a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
    float& v = m_padAxes[static_cast<size_t>(a)];
    const float next = mathf::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    // Only the crossing counts, so the old value is compared before it is overwritten: 0.4 to 0.6
    // raises the edge, 0.6 to 0.9 does not, and the trigger must drop below 0.5 to raise it again.
    if (trigger && v < 0.5f && next >= 0.5f) m_triggerDown[a == PadAxis::TriggerLeft ? 0 : 1] = true;
    v = next;
}

void Input::padButtonEvent(PadButton b, bool down) {
    size_t i = static_cast<size_t>(b);
    if (i >= m_padButtons.size()) return;
    if (down && !m_padButtons[i]) m_padDown[i] = true;
    m_padButtons[i] = down;
}

}  // namespace engine
