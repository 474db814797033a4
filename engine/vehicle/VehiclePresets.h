// The behaviour presets of the vehicle controller and the process-wide choice among them, made
// once at scene start before any car exists (cars made afterwards take the preset then chosen).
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
    static void setGlobal(VehiclePreset preset);
    static VehiclePreset global();
    // A four-wheeled, rear-wheel-drive car of the given preset.
    static VehicleDef make(VehiclePreset preset);
};

}  // namespace engine::vehicle
