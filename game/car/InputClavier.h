// The desktop path of the player's hands: the keys and pad buttons the player bound to each action
// (InputBindings: arrows/WASD, Space, L, Q/E view, M map by default), the mouse (drag on the view
// zone swings the camera, click the map button; its x steers when mouse steering is on) and the
// sticks (left steers, right swings the view). MyPlayerManager calls UpdateMe every frame.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/scene/Component.h"

class PlayerMove;
namespace engine {
class Engine;
}

class InputClavier : public engine::Component {
public:
    float previousX = 0.0f, previousY = 0.0f;
    float demiTourOldY = 0.0f, demiTourOldX = 0.0f;
    bool leftClick = false;
    float TOUCH_SCALE_FACTOR = 0.2f;  // degrees per pixel
    float PAD_VIEW_SPEED = 180.0f;    // degrees per second at full right-stick deflection or a view key
    // Mouse steering: full lock this far from the screen's centre, as a share of its width.
    float MOUSE_STEER_SPAN = 0.3f;
    ScreenRect padCenterPad;  // touch pixels, origin bottom-left
    ScreenRect buttonMap;
    bool goingMap = false;

    void StartMe();
    void UpdateMe(PlayerMove& playerMove);
    // -1..1 from the mouse's x (0 at the screen's centre).
    float MouseSteer(engine::Engine& eng) const;

private:
    bool m_padView = false;
    bool m_mapByKey = false;
};
