// A tyre's friction coefficient as a function of slip: a straight rise of `stiffness` per unit of
// slip up to `peak`, then a fall to `slide` by `slideSlip`, flat beyond. Multiply by the wheel's
// load for a force. Lateral curves take the slip angle in radians, longitudinal ones the slip ratio.
// Plain data; owned by a WheelDef.
#pragma once

namespace engine::vehicle {

struct TyreCurve {
    float peak = 1.0f;       // coefficient at the grip limit
    float slide = 0.8f;      // coefficient once fully sliding
    float stiffness = 8.0f;  // rise per unit slip; peak is reached at slip = peak / stiffness
    float slideSlip = 0.5f;  // slip at which the coefficient has fallen to `slide`

    float peakSlip() const { return peak / stiffness; }
    // |slip| is used; the result is never negative.
    float evaluate(float slip) const;
};

}  // namespace engine::vehicle
