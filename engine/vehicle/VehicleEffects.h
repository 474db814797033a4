// What a car leaves behind it: smoke from each sliding wheel in the colour of the ground slot it
// stands on (lit by the scene's sun and sky, billowing more with slip and speed), skid marks laid
// into the scene's SkidMarks (if it has one) under sliding wheels, and the exhaust flame at its pipes while the
// controller lights it. Reads the WheeledVehicle on its own object every frame (nothing while it is
// disabled); owns child objects with the emitters. Traffic and the player use it alike.
#pragma once

#include "engine/base/Handle.h"
#include "engine/render/SkidMarks.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine::render {
class ParticleEmitter;
}

namespace engine::vehicle {

class WheeledVehicle;

class VehicleEffects : public engine::Component {
public:
    std::vector<glm::vec3> exhaustPipes;  // pipe ends in the car's frame; the flame blows out along -z
    // Smoke is drawn blended over the picture, so its cost is the screen area it covers: a few
    // dense puffs that grow a little read as a cloud at a fraction of the price of many large ones.
    float smokeRate = 24.0f;   // puffs per second per wheel at a full slide
    float smokeSize = 1.0f;    // m at birth, at a full slide
    float smokeGrowth = 2.6f;  // size at the end of a puff's life over its size at birth
    float smokeLife = 1.8f;    // s
    bool frontSmoke = false;   // the driven rear wheels smoke; the front ones only mark
    bool skidMarks = true;     // lay marks into the scene's SkidMarks

    // The emitter of one wheel's smoke for a ground slot, and the pipes' flames (tests, the garage).
    engine::render::ParticleEmitter* smokeEmitter(int wheel, int slot) const;
    engine::render::ParticleEmitter* flameEmitter(int pipe) const;
    int smokeParticles() const;

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    struct WheelFx {
        std::vector<engine::Handle<engine::render::ParticleEmitter>> smoke;  // per ground slot
        engine::render::SkidMarks::Trail trail;
    };
    glm::vec4 litColour(const glm::vec4& c) const;
    void stopAll();

    WheeledVehicle* m_vehicle = nullptr;
    engine::Handle<engine::render::SkidMarks> m_marks;
    std::vector<WheelFx> m_wheels;
    std::vector<engine::Handle<engine::render::ParticleEmitter>> m_flames;
    glm::vec3 m_light{1.0f};
    bool m_started = false;
};

}  // namespace engine::vehicle
