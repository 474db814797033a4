// The throttle pad "LeftPad": a finger at or above 35 % of its height is full throttle (+1), below
// it full brake or reverse (-1). No partial throttle.
#pragma once

#include "game/car/GuiTouchControl.h"

#include <glm/vec2.hpp>

class GuiPadVertical : public GuiTouchControl {
public:
    glm::vec2 position{0.0f};

    void StartMe(const ScreenRect& zone) override;
    void ResetPad() override;
    float PositionY0() const { return m_positionY0; }

protected:
    void onLanded(const engine::Touch& t) override { track(t); }
    void onHeld(const engine::Touch& t) override { track(t); }

private:
    void track(const engine::Touch& t) { position.y = m_targetY = t.position.y >= m_positionY0 ? 1.0f : -1.0f; }
    float m_positionY0 = 0.0f;
    float m_targetY = 0.0f;
};
