/*
 * Puts the scene-facing body component on top of a Bullet body that the world owns and makes
 * lazily. Reads and pushes go through body(), which may run a sync first and may still give null,
 * so each caller handles that case. Settings are kept in the component's fields, and velocities in
 * pending copies, so they hold without a body. Forces and torques need a live, non-kinematic body
 * and are dropped otherwise. Enabling or disabling marks the object so that the world sorts out
 * its colliders at the next sync.
 */
#include "engine/physics/RigidBody.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine::physics {
namespace {
btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

// Const for callers, yet it can make the world sync. The result stays null when there is no world
// or the body was refused, so test it before use.
btRigidBody* RigidBody::body() const {
    if (!m_body) {
        // Made lazily by the world's next sync; a query before then syncs now.
        if (PhysicsWorld* w = scene().system<PhysicsWorld>()) w->sync();
    }
    return m_body;
}

// One NaN or infinite component is enough to refuse the whole vector; what only names the quantity
// in the log line.
bool RigidBody::checkFinite(const glm::vec3& v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    logf(LogLevel::Warning, "physics: refused a non-finite {} on '{}'", what, object().name());
    return false;
}

void RigidBody::onEnable() {
    if (PhysicsWorld* w = scene().system<PhysicsWorld>()) w->markBodyDirty(object());
}

void RigidBody::onDisable() {
    if (PhysicsWorld* w = scene().system<PhysicsWorld>()) {
        // Detach comes first so that Bullet lets go of this component now; the mark only takes
        // effect at a later sync.
        w->detachBody(*this);
        w->markBodyDirty(object());
    }
}

void RigidBody::applyProperties() {
    // Without a body there is nothing to push; the public fields already hold the new value.
    if (m_world && m_body) m_world->applyBodyProperties(*this);
}

void RigidBody::setMass(float kg) {
    // Written as !(kg > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negatives; isfinite stops infinity.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        logf(LogLevel::Warning, "physics: refused mass {} on '{}'", kg, object().name());
        return;
    }
    mass = kg;
    applyProperties();
}

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    if (!checkFinite(local, "centre of mass")) return;
    centerOfMass = local;
    // Goes through the dirty mark and the next sync, not applyProperties, so the body is not
    // changed within this call.
    if (PhysicsWorld* w = scene().system<PhysicsWorld>()) w->markBodyDirty(object());
}

// Negative drag becomes 0 and a non-finite value keeps the old one. Nothing is pushed to Bullet
// here, unlike setMass.
void RigidBody::setDrag(float perSecond) { drag = std::isfinite(perSecond) ? std::max(0.0f, perSecond) : drag; }
void RigidBody::setAngularDrag(float perSecond) {
    angularDrag = std::isfinite(perSecond) ? std::max(0.0f, perSecond) : angularDrag;
}

void RigidBody::setUseGravity(bool on) {
    useGravity = on;
    applyProperties();
}

void RigidBody::setKinematic(bool on) {
    if (isKinematic == on) return;
    isKinematic = on;
    applyProperties();
}

glm::vec3 RigidBody::velocity() const {
    btRigidBody* b = body();
    return b ? gl(b->getLinearVelocity()) : m_pendingVelocity;
}

void RigidBody::setVelocity(const glm::vec3& v) {
    if (!checkFinite(v, "velocity")) return;
    // Kept even when a body exists; velocity() answers with it while there is none.
    m_pendingVelocity = v;
    if (btRigidBody* b = body()) {
        b->setLinearVelocity(bt(v));
        // Bullet does not move a sleeping body, so without the wake-up the new velocity would have
        // no visible effect.
        b->activate();
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    btRigidBody* b = body();
    return b ? gl(b->getAngularVelocity()) : m_pendingAngular;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!checkFinite(w, "angular velocity")) return;
    m_pendingAngular = w;
    if (btRigidBody* b = body()) {
        b->setAngularVelocity(bt(w));
        b->activate();
    }
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    btRigidBody* b = body();
    return b ? gl(b->getCenterOfMassPosition()) : transform().transformPoint(centerOfMass);
}

glm::vec3 RigidBody::pointVelocity(const glm::vec3& pointWs) const {
    btRigidBody* b = body();
    if (!b) return m_pendingVelocity;
    // Bullet wants the offset from the centre of mass in world axes and returns v + w x r.
    // Spinning at (0, 2, 0) with offset (1, 0, 0) adds (0, 0, -2).
    return gl(b->getVelocityInLocalPoint(bt(pointWs) - b->getCenterOfMassPosition()));
}

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
    btRigidBody* b = body();
    // A force sent while there is no body is lost, not stored as a velocity would be.
    if (!b || isKinematic || !checkFinite(f, "force")) return;
    b->activate();
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(bt(f)); break;
        // Bullet divides by mass, so multiplying first cancels it: 3 m/s^2 on 2 kg is applied as 6
        // N.
        case ForceMode::Acceleration: b->applyCentralForce(bt(f * mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(bt(f)); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(bt(f * mass)); break;
    }
}

void RigidBody::addRelativeForce(const glm::vec3& fLocal, ForceMode mode) {
    addForce(transform().transformDirection(fLocal), mode);
}

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& pointWs, ForceMode mode) {
    btRigidBody* b = body();
    if (!b || isKinematic || !checkFinite(f, "force") || !checkFinite(pointWs, "force point")) return;
    b->activate();
    // The lever arm turns an off-centre push into spin: (0, 10, 0) N applied 2 m along x gives a
    // torque of 20 about z.
    btVector3 rel = bt(pointWs) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(bt(f), rel); break;
        case ForceMode::Acceleration: b->applyForce(bt(f * mass), rel); break;
        case ForceMode::Impulse: b->applyImpulse(bt(f), rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(bt(f * mass), rel); break;
    }
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
    btRigidBody* b = body();
    if (!b || isKinematic || !checkFinite(t, "torque")) return;
    b->activate();
    switch (mode) {
        case ForceMode::Force: b->applyTorque(bt(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(bt(t)); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: scale by the inertia so the angular rate changes by t (per second).
            btMatrix3x3 invI = b->getInvInertiaTensorWorld();
            // Bullet keeps the inverse tensor, so it is inverted back here. Bullet later
            // multiplies by the inverse again, which leaves t itself.
            btMatrix3x3 I = invI.inverse();
            btVector3 tw = I * bt(t);
            if (mode == ForceMode::Acceleration)
                b->applyTorque(tw);
            else
                b->applyTorqueImpulse(tw);
            break;
        }
    }
}

void RigidBody::addRelativeTorque(const glm::vec3& tLocal, ForceMode mode) {
    addTorque(transform().transformDirection(tLocal), mode);
}

bool RigidBody::isSleeping() const {
    btRigidBody* b = body();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    if (btRigidBody* b = body()) {
        // Velocities are cleared before sleeping, or the body would carry on with its old motion
        // once woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::wakeUp() {
    // The true forces activation for kinematic bodies too, which a plain activate() skips.
    if (btRigidBody* b = body()) b->activate(true);
}

}  // namespace engine::physics
