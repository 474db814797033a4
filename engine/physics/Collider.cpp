/*
 * Builds collider definitions and tells the physics world when a collider's shape has to be made
 * again. The factories fill in only the fields their shape kind needs and leave the rest at their
 * defaults. Enabling, disabling and rebuilding all end in notifyWorld, which only marks objects
 * dirty and makes no shape itself.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine::physics {

ColliderDef ColliderDef::box(glm::vec3 size, glm::vec3 center) {
    ColliderDef d;
    d.kind = ShapeKind::Box;
    d.size = size;
    d.center = center;
    return d;
}

ColliderDef ColliderDef::sphere(float radius, glm::vec3 center) {
    ColliderDef d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

ColliderDef ColliderDef::capsule(float radius, float height, glm::vec3 center) {
    ColliderDef d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.height = height;
    d.center = center;
    return d;
}

ColliderDef ColliderDef::convexHull(std::vector<glm::vec3> points) {
    ColliderDef d;
    d.kind = ShapeKind::ConvexHull;
    d.points = std::move(points);
    return d;
}

// The mesh is shared, not copied.
ColliderDef ColliderDef::triangleMesh(std::shared_ptr<const TriangleMesh> mesh) {
    ColliderDef d;
    d.kind = ShapeKind::Mesh;
    d.mesh = std::move(mesh);
    return d;
}

ColliderDef ColliderDef::terrain(std::shared_ptr<const HeightField> field) {
    ColliderDef d;
    d.kind = ShapeKind::HeightField;
    d.heightField = std::move(field);
    return d;
}

void Collider::rebuild() { notifyWorld(); }
void Collider::onEnable() { notifyWorld(); }
void Collider::onDisable() { notifyWorld(); }

void Collider::notifyWorld() {
    PhysicsWorld* world = scene().system<PhysicsWorld>();
    // A scene without a physics world has nothing to update.
    if (!world) return;
    // This also covers a rigid body on the same object, so the walk below can start at the parent.
    world->markDirty(object());
    // A collider below a rigid body belongs to that body's compound.
    for (Object* o = object().parent(); o; o = o->parent()) {
        if (o->getComponent<RigidBody>()) {
            world->markDirty(*o);
            // Only the nearest body above is marked; bodies higher up are left alone.
            break;
        }
    }
}

}  // namespace engine::physics
