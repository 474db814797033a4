/*
 * Other layers are skipped on entry and exit alike, so nbCol counts player colliders alone and
 * exceptWater follows them.
 */
#include "game/car/WaterExcept.h"

#include "game/core/Layers.h"

#include "engine/scene/Object.h"

void WaterExcept::onTriggerEnter(engine::Object& other) {
    if (other.layer() != Layers::kPlayer) return;
    exceptWater = true;
    ++nbCol;
}

void WaterExcept::onTriggerExit(engine::Object& other) {
    if (other.layer() != Layers::kPlayer) return;
    if (nbCol == 1) exceptWater = false;
    --nbCol;
}
