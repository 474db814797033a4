/*
 * Compares the group's own distance from the car with a scaled limit and touches the listed
 * objects only when the answer flips, with isActive as the memory.
 */
#include "game/world/ManageObjectDetail.h"

#include "game/core/Config.h"
#include "game/core/Utils.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

void ManageObjectDetail::onUpdate() {
    if (!Config.refreshObjectQuality) return;
    if (!player) {
        if (engine::Object* p = scene().find(kPlayer)) player = p->handle();
    }
    engine::Object* car = player.get();
    if (!car) return;
    const float d = Utils::DistanceFast(car->transform().position(), transform().position());
    // With ObjectDistance 500 and DistanceMult 0.5 the limit is 250; a distance of exactly 250
    // hides.
    const float limit = Config.ObjectDistance * DistanceMult;
    if (!isActive && d < limit) {
        for (auto& h : allActive) {
            if (engine::Object* o = h.get()) o->setActive(true);
        }
        isActive = true;
    } else if (isActive && d >= limit) {
        for (auto& h : allActive) {
            if (engine::Object* o = h.get()) o->setActive(false);
        }
        isActive = false;
    }
}
