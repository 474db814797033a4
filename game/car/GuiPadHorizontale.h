// The left/right slider pad "RightPad" (pad mode 1): a held finger ramps the steering value from 0
// to +-1 in 0.45 s on its side of the centre, a change of side restarts from 0, and the value falls
// back at 8 per second once released. Also steers the car directly while touched, while driving.
#pragma once

#include "game/car/GuiTouchControl.h"

#include <glm/vec2.hpp>

class CarPhysics;

class GuiPadHorizontale : public GuiTouchControl {
public:
    glm::vec2 position{0.0f};
    engine::Handle<CarPhysics> myCar;  // of the object tagged "Player"

    void StartMe(const ScreenRect& zone) override;
    void ResetPad() override;
    // A finger (or the held mouse) strictly inside the zone steers the car to full lock on its side.
    void DirectCheck();
    // Falls back towards 0 while no finger holds it.
    void Decay(float dt);

    void onUpdate() override;

protected:
    void onLanded(const engine::Touch& t) override { track(t); }
    void onHeld(const engine::Touch& t) override { track(t); }

private:
    void track(const engine::Touch& t);
    glm::vec2 guiCenter{0.0f};
    glm::vec2 targetPosition{0.0f};
};
