// The autopilot's hands on a gamepad: turns a PilotCommand into the stick, trigger and button
// events a person's pad would send, so the drive goes through the same input path as a player's.
// Owned by an autopilot module; feed() once per frame before the scene reads the input.
#pragma once

#include "game/autopilot/DriftPilot.h"

namespace engine {
class Input;
}

class PadHands {
public:
    void feed(engine::Input& input, const PilotCommand& cmd);
    void release(engine::Input& input);

private:
    bool m_connected = false;
};
