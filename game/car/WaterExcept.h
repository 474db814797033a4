// A zone inside a water volume (a tunnel, a bridge) where the water ignores the car: held from the
// first of the car's colliders (layer 8) entering until the last one leaves. Child of the volume.
#pragma once

#include "engine/scene/Component.h"

class WaterExcept : public engine::Component {
public:
    bool exceptWater = false;
    int nbCol = 0;

    void onTriggerEnter(engine::Object& other) override;
    void onTriggerExit(engine::Object& other) override;
};
