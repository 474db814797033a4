// What a car's game layer hears from its vehicle controller: the per-step drift status (rear-right
// sideways slip above the drift threshold, while that contact moves faster than a crawl) and one
// crash report per hard collision. The controller finds the first component implementing this on
// its own object when it is created.
#pragma once

namespace engine::vehicle {

class VehicleListener {
public:
    virtual ~VehicleListener() = default;
    virtual void onDriftStatus(bool sliding) = 0;
    virtual void onCrash(float impactSpeed) = 0;  // m/s of relative speed
};

}  // namespace engine::vehicle
