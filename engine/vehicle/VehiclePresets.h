// The behaviour presets of the vehicle controller. Whoever makes a car chooses its preset and
// hands the def to the controller.
// The police cars are rear-wheel drive in both presets.
#pragma once

#include "engine/vehicle/VehicleDef.h"

namespace engine::vehicle {

enum class VehiclePreset {
    Drift,   // loose rear, strong engine, counter-steer help, spin-out guard
    Custom,  // planted road car
};

class VehiclePresets {
public:
    // A four-wheeled, rear-wheel-drive car of the given preset.
    static VehicleDef make(VehiclePreset preset);
};

}  // namespace engine::vehicle
