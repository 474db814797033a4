// The desktop path of the player's hands: keyboard (arrows/WASD drive, Space handbrake, L lights),
// mouse (drag on the view zone swings the camera, click the map button) and a gamepad through the
// same calls (left stick steers, right trigger throttle, left trigger brake, A handbrake, right
// stick view, Y lights). MyPlayerManager calls UpdateMe every frame; lives on the player car.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/scene/Component.h"

class PlayerMove;

class InputClavier : public engine::Component {
public:
    float previousX = 0.0f, previousY = 0.0f;
    float demiTourOldY = 0.0f, demiTourOldX = 0.0f;
    bool leftClick = false;
    float TOUCH_SCALE_FACTOR = 0.2f;  // degrees per pixel
    float PAD_VIEW_SPEED = 180.0f;    // degrees per second at full right-stick deflection
    ScreenRect padCenterPad;          // touch pixels, origin bottom-left
    ScreenRect buttonMap;
    bool goingMap = false;

    void StartMe();
    void UpdateMe(PlayerMove& playerMove);

private:
    bool m_padView = false;
};
