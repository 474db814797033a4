// A dynamic (or kinematic) body made of the Colliders on its object and its children.
// The world moves the object after each physics step; a script that moves the object itself
// teleports the body. Forces apply in the next physics step. Setters work before the body exists.
// Drag: every step the velocity is multiplied by max(0, 1 - drag * dt), angular drag likewise.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

class btRigidBody;

namespace engine::physics {

class PhysicsWorld;

enum class ForceMode {
    Force,           // N, over the step
    Acceleration,    // m/s^2, mass ignored
    Impulse,         // N*s, at once
    VelocityChange,  // m/s, at once, mass ignored
};

class RigidBody : public engine::Component {
public:
    // Scene data; changes after the body exists take effect through the setters below.
    float mass = 1.0f;             // kg; a dynamic body needs mass > 0
    glm::vec3 centerOfMass{0.0f};  // in the object's frame
    float drag = 0.0f;             // 1/s
    float angularDrag = 0.05f;     // 1/s
    bool useGravity = true;
    bool isKinematic = false;  // moved by its object's transform, pushes dynamic bodies
    bool canSleep = true;
    // Drawn between its last two physics steps' poses; off for a body whose object smooths its own
    // look.
    bool interpolate = true;

    void setMass(float kg);
    void setCenterOfMass(const glm::vec3& local);
    void setDrag(float perSecond);
    void setAngularDrag(float perSecond);
    void setUseGravity(bool on);
    void setKinematic(bool on);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // rad/s, world frame
    void setAngularVelocity(const glm::vec3& w);
    // World position of the centre of mass, and the velocity of a world point moving with the body.
    glm::vec3 worldCenterOfMass() const;
    glm::vec3 pointVelocity(const glm::vec3& pointWs) const;

    void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& fLocal, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& f, const glm::vec3& pointWs, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& tLocal, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // True once the world has made the body (false when it was refused for bad data).
    bool hasBody() const { return m_body != nullptr; }
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    btRigidBody* body() const;
    void applyProperties();
    bool checkFinite(const glm::vec3& v, const char* what) const;

    btRigidBody* m_body = nullptr;  // owned by the world
    PhysicsWorld* m_world = nullptr;
    glm::vec3 m_pendingVelocity{0.0f};
    glm::vec3 m_pendingAngular{0.0f};
};

}  // namespace engine::physics
