// A diagnostic button "smoke" that switches the skid smoke of the car's third and fourth wheels on
// and off, to look at the smoke colour and the skid marks apart. Scene use is optional.
#pragma once

#include "engine/scene/Component.h"

class DebugSmoke : public engine::Component {
public:
    void Toggle();
    void onGui() override;
};
