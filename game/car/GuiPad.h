// The invisible view pad "CenterPad": reports the held finger's position, raw pixels or, with
// Normalize, -1..1 about the pad's centre. Dragging on it swings the chase camera.
#pragma once

#include "game/car/GuiTouchControl.h"

#include <glm/vec2.hpp>

class GuiPad : public GuiTouchControl {
public:
    glm::vec2 position{0.0f};
    bool Normalize = false;

    void StartMe(const ScreenRect& zone) override;
    void ResetPad() override;

protected:
    void onLanded(const engine::Touch& t) override { track(t); }
    void onHeld(const engine::Touch& t) override { track(t); }

private:
    void track(const engine::Touch& t);
    glm::vec2 guiCenter{0.0f};
    float touchZoneWDiv2 = 1.0f, touchZoneHDiv2 = 1.0f;
};
