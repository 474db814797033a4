#include "game/car/Gyrophare.h"

#include "engine/app/Engine.h"
#include "engine/app/Mathf.h"

#include <cmath>

Gyrophare::Pulse Gyrophare::Brightness(float phase, float maxBright) {
    const float half = maxBright * 0.5f;
    const float pi = engine::mathf::kPi;
    return {half + half * std::sin(phase), half + half * std::sin(phase + pi / 2.0f),
            half + half * std::sin(phase + pi)};
}

void Gyrophare::UpdateMe(float dt) {
    time += dt * kPhasePerSecond;
    // Keep the phase small so sin keeps its precision over a long drive.
    time = engine::mathf::repeat(time, 2.0f * engine::mathf::kPi);
    pulse = Brightness(time, MaxBright);
}

void Gyrophare::SetActive(bool yes) {
    isActive = yes;
    if (!yes) pulse = {};
    setEnabled(yes);
}

void Gyrophare::onUpdate() { UpdateMe(engine().time().deltaTime()); }
