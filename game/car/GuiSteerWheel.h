// The on-screen steering wheel "SteerPad" (pad mode 2): twisting the finger around the centre turns
// the wheel by the same angle, clockwise positive, up to +-200 degrees; released, it spins back at
// 800 degrees per second. A finger at the very centre keeps the last angle, and turns nothing as
// it leaves the centre again until it twists.
#pragma once

#include "game/car/GuiTouchControl.h"

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

class GuiSteerWheel : public GuiTouchControl {
public:
    float maximumAngle = 200.0f;
    float wheelFreeSpeed = 800.0f;  // degrees per second
    engine::render::TexturePtr wheelTexture;
    float wheelAngle = 0.0f;   // degrees, clockwise positive
    ScreenRect wheelPosition;  // GUI pixels
    float wheelTempAngle = 0.0f;
    glm::vec2 guiCenter{0.0f};
    glm::vec2 wheelCenter{0.0f};  // GUI pixels
    float position = 0.0f;        // -1..1
    glm::vec4 colorAlpha{1.0f, 1.0f, 1.0f, 220.0f / 255.0f};

    void StartMe(const ScreenRect& zone) override;
    void ResetPad() override;
    void Return(float dt);
    // Angle between the screen's up and the finger seen from the centre, 0..180 degrees; nothing
    // when the finger is too close to the centre for a direction.
    bool angleOf(const glm::vec2& p, float& angle) const;

    void onUpdate() override;
    // The wheel's picture and a knob on its rim at the wheel's angle (the GUI draws unrotated).
    void onGui() override;

protected:
    void onLanded(const engine::Touch& t) override;
    void onHeld(const engine::Touch& t) override;
    void afterTouch() override { position = wheelAngle / maximumAngle; }

private:
    bool m_hasTempAngle = false;  // wheelTempAngle belongs to this finger
};
