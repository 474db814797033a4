/*
 * Keeps a list of live particles and advances it once per update: simulate() ages and moves them,
 * removes the dead, then spawns new ones, which first move on the next step. Each random value
 * comes from one generator state, so the same seed, settings and sequence of steps give the same
 * particles.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

float ParticleEmitter::random01() {
    if (!m_seeded) {
        // Xorshift never leaves a state of 0, so seed 0 becomes 1. The seed is read at the first
        // draw only; changing it later has no effect.
        m_state = seed ? seed : 1u;
        m_seeded = true;
    }
    // xorshift32: deterministic across platforms for a given seed.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The top 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>(m_state >> 8) / 16777216.0f;
}

void ParticleEmitter::spawn() {
    if (static_cast<int>(m_particles.size()) >= std::max(maxParticles, 0)) return;
    Particle p;
    float cone = mathf::clamp(coneDeg, 0.0f, 180.0f) * mathf::kDeg2Rad;
    // Uniform over the spherical cap of the cone.
    float cosT = 1.0f - random01() * (1.0f - std::cos(cone));
    // Rounding can push the difference just below zero, where the root would be NaN.
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = random01() * 2.0f * mathf::kPi;
    glm::vec3 local(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    p.velocity = local * startSpeed;
    // A lifetime of 1.5 with 0.2 random gives 1.2 to 1.5 s. The floor keeps age / lifetime from
    // dividing by zero.
    p.lifetime = std::max(0.01f, lifetime * (1.0f - mathf::clamp01(lifetimeRandom) * random01()));
    p.size = startSize * (1.0f - mathf::clamp01(sizeRandom) * random01());
    p.rotationDeg = random01() * 360.0f;
    p.color = randomBetweenColors ? startColor + (startColor2 - startColor) * random01() : startColor;
    // Local particles start at the origin and keep a local velocity; worldPosition() applies the
    // transform when asked.
    if (worldSpace) {
        p.position = transform().position();
        p.velocity = transform().transformDirection(p.velocity);
    }
    m_particles.push_back(p);
}

void ParticleEmitter::burst(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0.0f) return;
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        // The floor stops a particle on a long step instead of reversing it: drag 5 over 0.3 s
        // would give -0.5.
        if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
    if (emit && rate > 0.0f) {
        // Fractions carry over: at rate 20 and 0.016 s a step adds 0.32, so the fourth reaches
        // 1.28, spawns one and keeps 0.28.
        m_accumulator += rate * dt;
        int n = static_cast<int>(m_accumulator);
        m_accumulator -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) spawn();
    } else {
        m_accumulator = 0.0f;
    }
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    return p.size * sizeOverLife.evaluate(p.age / p.lifetime);
}

glm::vec4 ParticleEmitter::colorOf(const Particle& p) const {
    float t = mathf::clamp01(p.age / p.lifetime);
    glm::vec4 factor = glm::vec4(1.0f) + (endColorFactor - glm::vec4(1.0f)) * t;
    glm::vec4 c = p.color * factor;
    c.w *= mathf::clamp01(alphaOverLife.evaluate(t));
    return c;
}

glm::vec3 ParticleEmitter::worldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().transformPoint(p.position);
}

void ParticleEmitter::onUpdate() { simulate(engine().time().deltaTime()); }

}  // namespace engine::render
