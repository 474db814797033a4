#include "game/car/CarLamps.h"

#include "engine/scene/Object.h"
#include "engine/vehicle/WheeledVehicle.h"

void CarLamps::onUpdate() {
    auto* vehicle = object().getComponent<engine::vehicle::WheeledVehicle>();
    if (!vehicle) return;
    m_reversing = vehicle->gear() < 0;
    // In reverse the brake pedal drives the car backwards: that is no braking.
    m_braking = !m_reversing && vehicle->brake() > brakeThreshold;
    if (tail) tail->color = m_braking ? brakeColor : tailColor;
    if (reverse) reverse->color = m_reversing ? reverseColor : reverseOffColor;
}
