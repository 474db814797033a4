/*
 * On a refresh pulse, compares the car's x and z with kInside and toggles the boundary object;
 * isActive starts true, so the first pulse with the car inside switches it off.
 */
#include "game/world/ManageLimit.h"

#include "game/core/Config.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <cmath>

void ManageLimit::onUpdate() {
    if (!Config.refreshObjectQuality) return;
    if (!player) {
        if (engine::Object* p = scene().find(kPlayer)) player = p->handle();
    }
    engine::Object* car = player.get();
    if (!car) return;
    const glm::vec3 p = car->transform().position();
    const bool show = std::abs(p.x) > kInside || std::abs(p.z) > kInside;
    if (show == isActive) return;
    if (engine::Object* l = limit.get()) l->setActive(show);
    isActive = show;
}
