/*
 * Derives three brightness values from a single phase angle and writes them to the flares and the
 * point light. UpdateMe() advances the phase and fills pulse before show() reads it. Switching the
 * beacon does not touch the phase, so it resumes from the angle where it stopped.
 */
#include "game/car/Gyrophare.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/render/LensFlare.h"
#include "engine/render/PointLight.h"

#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <utility>

Gyrophare::Pulse Gyrophare::Brightness(float phase, float maxBright) {
    // Shifts the sine into 0..maxBright: with 6 at phase pi/2, red is 6, white 3 and blue 0.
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
    show();
}

void Gyrophare::show() {
    const std::array<std::pair<const Flare*, float>, 6> flares{{
        {&red, pulse.red},
        {&red2, pulse.red},
        {&white, pulse.white},
        {&white2, pulse.white},
        {&blue, pulse.blue},
        {&blue2, pulse.blue},
    }};
    glm::vec3 tint(0.0f);
    // A MaxBright of zero gives a black tint instead of a division by zero.
    const float toUnit = MaxBright > 0.0f ? 1.0f / MaxBright : 0.0f;
    for (const auto& [handle, bright] : flares) {
        engine::render::LensFlare* f = handle->get();
        if (!f) continue;
        f->brightness = bright;
        const float share = (handle == &white || handle == &white2) ? GlowWhite : 1.0f;
        // Contributions add up per flare, so two red flares at their peak tint the light with
        // twice their colour; an absent flare adds nothing.
        tint += glm::vec3(f->color) * (bright * toUnit * share);
    }
    if (engine::render::PointLight* light = glow.get()) {
        light->color = tint;
        light->intensity = GlowIntensity;
    }
}

void Gyrophare::SetActive(bool yes) {
    isActive = yes;
    if (!yes) pulse = {};
    setEnabled(yes);
    for (const Flare* h : {&blue, &red, &white, &blue2, &red2, &white2}) {
        if (engine::render::LensFlare* f = h->get()) {
            f->setEnabled(yes);
            f->brightness = 0.0f;  // until the first pulse, so a beacon switched on does not flash full
        }
    }
    if (engine::render::PointLight* light = glow.get()) {
        light->setEnabled(yes);
        // Stays dark until show() sets the intensity again on the next update.
        light->intensity = 0.0f;
    }
}

void Gyrophare::onUpdate() { UpdateMe(engine().time().deltaTime()); }
