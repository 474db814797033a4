/*
 * Delays a switch-off; a new request first drops the pending one, so an earlier deadline cannot
 * cut it short.
 */
#include "game/car/AutoDesactive.h"

#include "engine/scene/Object.h"
#include "engine/ui/UiElement.h"

void AutoDesactive::SetAutoDesactivate(float time) {
    cancelInvoke();
    invoke("Desactive", time, [this] { Desactive(); });
}

void AutoDesactive::Desactive() {
    if (element) {
        element->active = false;
    } else {
        object().setActive(false);
    }
}
