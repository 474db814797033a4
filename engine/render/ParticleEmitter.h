// Camera-facing billboard particles for smoke, spray, flames and sparks: emission on/off at a rate,
// bursts, start colour/size/speed, colour, size and alpha curves over each particle's life, world
// or local space. Simulated on frame time in onUpdate (deterministic from seed); drawn by the
// renderer, so it also runs headless. A Component.
#pragma once

#include "engine/base/AnimationCurve.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

struct Particle {
    glm::vec3 position{0.0f};  // world space, or local to the emitter with worldSpace off
    glm::vec3 velocity{0.0f};
    float age = 0.0f;       // s
    float lifetime = 1.0f;  // s
    float size = 1.0f;      // m, at birth
    float rotationDeg = 0.0f;
    glm::vec4 color{1.0f};  // at birth
};

// Typical use (tyre smoke): emitter.startColor = smokeColour; emitter.emit = sliding;
class ParticleEmitter : public Component {
public:
    bool emit = true;    // continuous emission on/off; live particles finish their lives
    float rate = 20.0f;  // particles per second while emitting
    int maxParticles = 500;
    float lifetime = 1.5f;        // s
    float lifetimeRandom = 0.2f;  // 0..1 share of lifetime that varies
    float startSpeed = 1.0f;      // m/s along the emitter's +y, spread by coneDeg
    float coneDeg = 25.0f;        // half-angle of the emission cone
    float startSize = 0.5f;       // m
    float sizeRandom = 0.2f;      // 0..1
    glm::vec4 startColor{1.0f};
    // With randomBetweenColors each particle starts at a random mix of startColor and startColor2.
    bool randomBetweenColors = false;
    glm::vec4 startColor2{1.0f};
    // Over normalised age 0..1: size factor and colour factor (alpha included).
    AnimationCurve sizeOverLife = AnimationCurve::linear(0.0f, 1.0f, 1.0f, 2.0f);
    AnimationCurve alphaOverLife = AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);
    glm::vec4 endColorFactor{1.0f};  // colour multiplies from 1 at birth to this at death
    glm::vec3 gravity{0.0f};         // m/s^2 added to velocity (smoke rises: positive y)
    float drag = 0.0f;               // 1/s
    bool worldSpace = true;          // particles stay where they were born when the emitter moves
    bool additive = false;           // flames and sparks glow; smoke blends
    // Shaded at draw by the scene's sun and sky, for a colour given as the smoke's own (a wreck's
    // smoke); off for colours already lit at birth (tyre smoke) and for glows.
    bool lit = false;
    TexturePtr texture;  // null: a soft round puff
    std::uint32_t seed = 1;

    // Starts count particles now (even with emit off).
    void burst(int count);
    void clear() { m_particles.clear(); }
    // Advances by dt seconds (onUpdate calls it with the frame time).
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return m_particles; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Current size and colour of a particle after the curves.
    float sizeOf(const Particle& p) const;
    glm::vec4 colorOf(const Particle& p) const;
    // Where a particle is in the world now (local particles ride with the emitter).
    glm::vec3 worldPosition(const Particle& p) const;

    void onUpdate() override;

private:
    float random01();
    void spawn();

    std::vector<Particle> m_particles;
    float m_accumulator = 0.0f;
    std::uint32_t m_state = 0;
    bool m_seeded = false;
};

}  // namespace engine::render
