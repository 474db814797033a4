// A one-off effect: on its first frame it bursts its object's ParticleEmitter, keeps it emitting
// for a while if asked, and destroys the object once the last particle has died. For splashes,
// pickups and the like made from a packaged asset where something happens. A Component beside a
// ParticleEmitter.
#pragma once

#include "engine/scene/Component.h"

namespace engine::render {

class ParticleEmitter;

class ParticleBurst : public Component {
public:
    int count = 40;            // particles at once on the first frame
    float emitSeconds = 0.0f;  // then this long of steady emission at the emitter's rate
    float maxSeconds = 30.0f;  // the object goes after this long whatever is left

    float age() const { return m_age; }

    void onStart() override;
    void onUpdate() override;

private:
    ParticleEmitter* m_emitter = nullptr;
    float m_age = 0.0f;
};

}  // namespace engine::render
