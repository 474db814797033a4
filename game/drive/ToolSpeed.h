// A large speed read-out centred at the bottom of the driving screen, for scenes that want one
// beside or instead of the dashboard plate. Reads the car's speed through a hookup; the GUI pass
// draws Text() in rectLabel with the style "GameLabelSpeed" at tailleTexte.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/scene/Component.h"

#include <functional>
#include <string>

class ToolSpeed : public engine::Component {
public:
    ScreenRect rectLabel;  // GUI px, origin top-left
    int tailleTexte = 20;
    bool initFont = false;
    // CarPhysics.Speed of "Player", m/s, until the car is in the scene.
    std::function<float()> carSpeed;

    // The label for a screen of that size, the controls' margin pad_32 under it.
    static ScreenRect LabelRect(float screenWidth, float screenHeight, int tailleTexte, float pad_32);
    // Speed x Config.SpeedAdjust with one decimal: 12.5 m/s is "50.0".
    static std::string Text(float speed);

    void onStart() override;
};
