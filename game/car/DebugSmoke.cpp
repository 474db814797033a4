/*
 * Flips the first smoke entry of wheels 2 and 3 on the vehicle found at or above this object.
 */
#include "game/car/DebugSmoke.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Gui.h"
#include "engine/vehicle/WheeledVehicle.h"

void DebugSmoke::Toggle() {
    auto* v = object().getComponentInParent<engine::vehicle::WheeledVehicle>();
    if (!v) return;
    auto& wheels = v->wheels();
    for (size_t i = 2; i < 4 && i < wheels.size(); ++i) {
        // Each wheel flips its own state, so two that differ stay different.
        if (!wheels[i].smoke.empty()) wheels[i].smoke[0].enabled = !wheels[i].smoke[0].enabled;
    }
}

void DebugSmoke::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (gui && gui->button({10.0f, 200.0f, 100.0f, 40.0f}, "smoke")) Toggle();
}
