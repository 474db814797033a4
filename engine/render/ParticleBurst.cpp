/*
 * Fires the burst once at start, then ages the effect until it is spent or overdue.
 */
#include "engine/render/ParticleBurst.h"

#include "engine/app/Engine.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Object.h"

namespace engine::render {

void ParticleBurst::onStart() {
    m_emitter = object().getComponent<ParticleEmitter>();
    if (!m_emitter) return;
    m_emitter->burst(count);
    m_emitter->emit = emitSeconds > 0.0f;
}

void ParticleBurst::onUpdate() {
    m_age += engine().time().deltaTime();
    if (m_emitter && m_emitter->emit && m_age >= emitSeconds) m_emitter->emit = false;
    bool spent = !m_emitter || (!m_emitter->emit && m_emitter->particleCount() == 0);
    // Without an emitter the effect counts as spent, so it goes on the first update with time on
    // the clock.
    if ((spent && m_age > 0.0f) || m_age >= maxSeconds) object().destroy();
}

}  // namespace engine::render
