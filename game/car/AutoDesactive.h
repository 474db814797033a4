// Switches something off a while after it was shown: its own object, or the canvas element it is
// given (the drift HUD's end-of-drift score). Re-arming cancels the earlier pending switch.
#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {
class UiElement;
}

class AutoDesactive : public engine::Component {
public:
    engine::ui::UiElement* element = nullptr;  // null: the component's object

    void SetAutoDesactivate(float time);
    void Desactive();
};
