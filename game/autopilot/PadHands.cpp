#include "game/autopilot/PadHands.h"

#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace {

// Presses what the player bound to the action (the game's default when nothing is).
void press(engine::Input& input, InputAction a, bool on) {
    PadControl c = InputBindings::pad(a);
    if (c.none()) c = InputBindings::DefaultPad(a);
    if (c.kind == PadControl::Kind::Trigger) {
        input.padAxisEvent(c.trigger, on ? 1.0f : 0.0f);
    } else {
        input.padButtonEvent(c.button, on);
    }
}

}  // namespace

void PadHands::feed(engine::Input& input, const PilotCommand& cmd) {
    if (!m_connected) {
        input.setGamepadConnected(true);
        m_connected = true;
    }
    // The stick as the player's settings read it: small deflections pushed past the dead zone so
    // that fine steering survives, the sensitivity divided out.
    const float kDeadZone = input.stickDeadZone();
    const float s = std::clamp(cmd.steer / std::max(PlayerOptions::stickSensitivity, 0.1f), -1.0f, 1.0f);
    const float stick = std::fabs(s) < 1e-3f ? 0.0f : std::copysign(kDeadZone + (1.0f - kDeadZone) * std::fabs(s), s);
    input.padAxisEvent(engine::PadAxis::LeftX, stick);
    press(input, InputAction::Throttle, cmd.throttle > 0.0f);
    press(input, InputAction::Brake, cmd.throttle < 0.0f);
    press(input, InputAction::Handbrake, cmd.handbrake);
}

void PadHands::release(engine::Input& input) {
    if (!m_connected) return;
    feed(input, PilotCommand{});
}
