// The phone path of the player's hands: feeds every touch of the frame to the throttle pad, the
// steering control of the pad mode, the lights and map buttons and the view pad, reads tilt, and
// turns their statuses into PlayerMove calls. A finger that began on a GUI button, a finger the
// platform lost and a cancelled touch never leave a control held. On the player car.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

class GuiButton;
class GuiPad;
class GuiPadHorizontale;
class GuiPadVertical;
class GuiSteerWheel;
class GuiTouchControl;
class InputGyro;
class PlayerMove;

class InputTactil : public engine::Component {
public:
    // The on-screen controls, on objects of the controls layer.
    engine::Handle<GuiPadVertical> padLeftPad;
    engine::Handle<GuiPadHorizontale> padRightPad;
    engine::Handle<GuiSteerWheel> padSteerPad;
    engine::Handle<GuiButton> buttonMap;
    engine::Handle<GuiPad> padCenterPad;
    engine::Handle<GuiButton> buttonBreak;
    float demiTourOldY = 0.0f, demiTourOldX = 0.0f;
    float previousX = 0.0f, previousY = 0.0f;
    float TOUCH_SCALE_FACTOR = 0.2f;  // degrees per pixel
    InputGyro* inGyro = nullptr;
    bool MapActive = false;

    // Finds the six controls by name and gives each its zone from the controls layer.
    void StartMe();
    void UpdateMe(PlayerMove& playerMove);
};
