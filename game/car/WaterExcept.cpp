#include "game/car/WaterExcept.h"

#include "engine/scene/Object.h"

void WaterExcept::onTriggerEnter(engine::Object& other) {
    if (other.layer() != kPlayerLayer) return;
    exceptWater = true;
    ++nbCol;
}

void WaterExcept::onTriggerExit(engine::Object& other) {
    if (other.layer() != kPlayerLayer) return;
    if (nbCol == 1) exceptWater = false;
    --nbCol;
}
