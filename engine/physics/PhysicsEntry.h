// Bullet's side of the physics world, shared by the files that make it up: the conversions between
// glm and Bullet, and the entry that ties one Bullet collision object to its scene object. Private
// to engine/physics.
#pragma once

#include "engine/base/Quat.h"
#include "engine/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Object;
}

namespace engine::physics {

class Collider;
class RigidBody;

namespace detail {

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const quat::Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat::Quat gl(const btQuaternion& q) { return quat::Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const quat::Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

enum class Kind { Static,
                  Body,
                  Trigger };

struct Entry {
    Kind kind = Kind::Static;
    std::uint64_t id = 0;
    Object* object = nullptr;      // gets the callbacks
    Object* bodyOwner = nullptr;   // the rigid body's object this entry moves with (null: static)
    Collider* collider = nullptr;  // static and trigger entries
    RigidBody* body = nullptr;
    std::vector<Collider*> parts;  // a body's compound children, in order
    std::unique_ptr<btCollisionObject> co;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<int> meshIndices;
    std::shared_ptr<const TriangleMesh> mesh;
    std::shared_ptr<const HeightField> field;
    std::vector<float> fieldHeights;
    glm::vec3 shapeOffset{0.0f};  // static shapes: where the Bullet shape's origin sits in the object's frame
    int layer = 0;
    std::uint64_t stamp = 0;
    glm::vec3 preVelocity{0.0f}, preAngular{0.0f}, preCom{0.0f};
    glm::vec3 lastPosition{0.0f};
    quat::Quat lastRotation = quat::identity();
    bool inWorld = false;

    btRigidBody* rigid() const { return kind == Kind::Body ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    bool isTrigger() const { return kind == Kind::Trigger; }
    bool isStatic() const { return kind != Kind::Body && bodyOwner == nullptr; }
    glm::vec3 velocityAt(const glm::vec3& p) const { return preVelocity + glm::cross(preAngular, p - preCom); }
};

inline Entry* entryOf(const btCollisionObject* co) { return co ? static_cast<Entry*>(co->getUserPointer()) : nullptr; }

}  // namespace detail
}  // namespace engine::physics
