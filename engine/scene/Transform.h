// Position, rotation and scale of an Object, local to its parent, with world-space views.
// Frame: y up, z forward, x right, left-handed; Euler degrees in z, x, y order (see Quat.h).
// Part of its Object; the parent link lives on the Object.
#pragma once

#include "engine/base/Quat.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : m_owner(owner) {}

    const glm::vec3& localPosition() const { return m_localPosition; }
    const quat::Quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const quat::Quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return quat::toEuler(m_localRotation); }
    void setLocalEulerAngles(const glm::vec3& deg) { setLocalRotation(quat::euler(deg)); }

    glm::vec3 position() const;
    quat::Quat rotation() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const quat::Quat& q);
    glm::vec3 eulerAngles() const { return quat::toEuler(rotation()); }
    void setEulerAngles(const glm::vec3& deg) { setRotation(quat::euler(deg)); }
    void setPositionAndRotation(const glm::vec3& p, const quat::Quat& q);
    // Product of the scales up the chain (exact only without rotated, non-uniform parents).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  // world +z of this object
    glm::vec3 right() const;    // world +x
    glm::vec3 up() const;       // world +y

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    // Directions ignore scale; vectors include it.
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 transformVector(const glm::vec3& local) const;

    void translate(const glm::vec3& delta, bool worldSpace = false);
    // Rotates by Euler degrees about the local axes (or the world axes).
    void rotate(const glm::vec3& eulerDeg, bool worldSpace = false);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float angleDeg);
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Object& object() const { return m_owner; }
    // Bumped on every change to this transform; a cache of the world matrix also checks parents.
    // Every change is also listed with the scene (Scene::takeMoved).
    unsigned version() const { return m_version; }

private:
    Object& m_owner;
    glm::vec3 m_localPosition{0.0f};
    quat::Quat m_localRotation = quat::identity();
    glm::vec3 m_localScale{1.0f};
    unsigned m_version = 0;
};

}  // namespace engine
