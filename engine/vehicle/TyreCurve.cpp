/*
 * Computes friction from slip in three pieces.
 */
#include "engine/vehicle/TyreCurve.h"

#include <algorithm>
#include <cmath>

namespace engine::vehicle {

float TyreCurve::evaluate(float slip) const {
    float s = std::abs(slip);
    // Also catches a stiffness that peakSlip() could not divide by.
    if (!std::isfinite(s) || stiffness <= 0.0f) return std::max(0.0f, slide);
    float sp = peakSlip();
    if (s <= sp) return std::max(0.0f, stiffness * s);
    float end = std::max(slideSlip, sp + 1e-4f);
    if (s >= end) return std::max(0.0f, slide);
    float t = (s - sp) / (end - sp);
    // With the defaults, slip 0.3125 gives t 0.5 and returns 0.9.
    return std::max(0.0f, peak + (slide - peak) * t);
}

}  // namespace engine::vehicle
