#include "engine/vehicle/VehiclePresets.h"

namespace engine::vehicle {
namespace {

WheelDef wheel(const char* name, float x, float z, bool front) {
    WheelDef w;
    w.name = name;
    w.attach = {x, 0.55f, z};
    w.front = front;
    w.steered = front;
    w.driven = !front;
    w.handbrake = !front;
    return w;
}

}  // namespace

VehicleDef VehiclePresets::make(VehiclePreset preset) {
    VehicleDef d;
    d.wheels = {wheel("WheelFL", -0.8f, 1.3f, true), wheel("WheelFR", 0.8f, 1.3f, true),
                wheel("WheelRL", -0.8f, -1.3f, false), wheel("WheelRR", 0.8f, -1.3f, false)};
    if (preset == VehiclePreset::Drift) {
        for (WheelDef& w : d.wheels) {
            if (w.front) {
                w.lateral = {1.15f, 1.0f, 9.0f, 0.6f};
                w.longitudinal = {1.15f, 0.95f, 12.0f, 0.6f};
            } else {
                // Rear lets go early and slides on a high plateau: easy to start, easy to hold.
                w.lateral = {1.05f, 0.92f, 9.0f, 0.45f};
                w.longitudinal = {1.1f, 0.85f, 12.0f, 0.6f};
            }
        }
        d.counterSteer = true;
        d.counterSteerGain = 0.5f;
        d.slipRecoveryTorque = 25000.0f;
        d.maxBodySlipRad = 0.75f;
        d.yawDamping = 3000.0f;
        d.slideDragScale = 0.45f;
    } else {
        // A planted road car: the rear outgrips the front, so at the limit it runs wide instead of
        // turning round.
        for (WheelDef& w : d.wheels) {
            w.lateral = w.front ? TyreCurve{1.1f, 0.95f, 10.0f, 0.6f} : TyreCurve{1.35f, 1.15f, 11.0f, 0.7f};
            w.longitudinal = {1.2f, 1.0f, 12.0f, 0.6f};
        }
        d.torqueCurve = {{1000, 250}, {3000, 330}, {5000, 360}, {6500, 330}, {7200, 240}};
        d.antiRollFront = 12000.0f;
        d.antiRollRear = 9000.0f;
        d.slipRecoveryTorque = 12000.0f;
        d.maxBodySlipRad = 0.6f;
        d.yawDamping = 1500.0f;
    }
    return d;
}

}  // namespace engine::vehicle
