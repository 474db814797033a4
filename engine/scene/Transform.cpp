/*
 * Stores only parent-relative values and derives world-space ones on demand by walking the parent
 * chain, so nothing here goes stale when a parent moves. World setters convert into the parent's
 * space and end in the local setters, which refuse non-finite input, bump the version and report
 * the move to the owner.
 */
#include "engine/scene/Transform.h"

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace engine {
namespace {
bool finite(const quat::Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

void Transform::setLocalPosition(const glm::vec3& p) {
    // A refused value leaves the old position and the version as they were, and no move is noted.
    if (!mathf::isFinite(p)) {
        logf(LogLevel::Warning, "transform of '{}': non-finite position refused", m_owner.name());
        return;
    }
    m_localPosition = p;
    ++m_version;
    m_owner.noteMoved();
}

void Transform::setLocalRotation(const quat::Quat& q) {
    if (!finite(q)) {
        logf(LogLevel::Warning, "transform of '{}': non-finite rotation refused", m_owner.name());
        return;
    }
    // Normalizing here keeps rounding drift from building up when rotate() is applied again and
    // again.
    m_localRotation = quat::normalizedOrIdentity(q);
    ++m_version;
    m_owner.noteMoved();
}

void Transform::setLocalScale(const glm::vec3& s) {
    if (!mathf::isFinite(s)) {
        logf(LogLevel::Warning, "transform of '{}': non-finite scale refused", m_owner.name());
        return;
    }
    m_localScale = s;
    ++m_version;
    m_owner.noteMoved();
}

glm::mat4 Transform::localMatrix() const {
    // Scale applies first, then rotation, then translation: with position (1,0,0), no rotation and
    // scale 2, local (1,0,0) lands at (3,0,0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = localMatrix();
    // Each ancestor multiplies from the left, so the nearest parent applies first and the root
    // last.
    for (Object* p = m_owner.parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
    return m;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    Object* p = m_owner.parent();
    if (!p) return m_localPosition;
    // The local position is already in the parent's space, so this object's own rotation and scale
    // play no part.
    return p->transform().transformPoint(m_localPosition);
}

quat::Quat Transform::rotation() const {
    quat::Quat q = m_localRotation;
    // Combines rotations only; scales up the chain, mirroring ones included, leave no trace in the
    // result.
    for (Object* p = m_owner.parent(); p; p = p->parent()) q = p->transform().m_localRotation * q;
    return q;
}

void Transform::setPosition(const glm::vec3& p) {
    Object* parent = m_owner.parent();
    // Needs an invertible parent matrix; a zero scale anywhere up the chain leaves none.
    setLocalPosition(parent ? parent->transform().inverseTransformPoint(p) : p);
}

void Transform::setRotation(const quat::Quat& q) {
    Object* parent = m_owner.parent();
    // Undoes the parent's world rotation, so that parent times local gives q again.
    setLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const quat::Quat& q) {
    // The order is free, as neither conversion reads the other value; the version rises once for
    // each accepted half.
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = m_localScale;
    for (Object* p = m_owner.parent(); p; p = p->parent()) s *= p->transform().m_localScale;
    return s;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::transformVector(const glm::vec3& local) const {
    // With w = 0 the translation drops out while rotation and scale remain.
    return glm::vec3(localToWorld() * glm::vec4(local, 0.0f));
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is in world units even under scaled
    // parents.
    setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const glm::vec3& eulerDeg, bool worldSpace) {
    quat::Quat r = quat::euler(eulerDeg);
    if (worldSpace) {
        // Multiplying on the left turns about world axes, on the right about the object's own.
        setRotation(r * rotation());
    } else {
        setLocalRotation(m_localRotation * r);
    }
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDeg) {
    quat::Quat r = quat::angleAxis(angleDeg, axis);
    glm::vec3 p = position();
    // The offset from the pivot is turned and added back: half a turn about y around the origin
    // takes (1,0,0) to (-1,0,0).
    setPosition(point + r * (p - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(quat::lookRotation(dir, worldUp));
}

}  // namespace engine
