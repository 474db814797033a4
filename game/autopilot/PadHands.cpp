#include "game/autopilot/PadHands.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace {
// The stick's dead zone as the input layer cuts it: small deflections are pushed past it so that
// fine steering survives.
constexpr float kDeadZone = 0.15f;
}  // namespace

void PadHands::feed(engine::Input& input, const PilotCommand& cmd) {
    if (!m_connected) {
        input.setGamepadConnected(true);
        m_connected = true;
    }
    const float s = std::clamp(cmd.steer, -1.0f, 1.0f);
    const float stick = std::fabs(s) < 1e-3f ? 0.0f : std::copysign(kDeadZone + (1.0f - kDeadZone) * std::fabs(s), s);
    input.padAxisEvent(engine::PadAxis::LeftX, stick);
    input.padAxisEvent(engine::PadAxis::TriggerRight, cmd.throttle > 0.0f ? 1.0f : 0.0f);
    input.padAxisEvent(engine::PadAxis::TriggerLeft, cmd.throttle < 0.0f ? 1.0f : 0.0f);
    input.padButtonEvent(engine::PadButton::A, cmd.handbrake);
}

void PadHands::release(engine::Input& input) {
    if (!m_connected) return;
    feed(input, PilotCommand{});
}
