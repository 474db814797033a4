// A collision shape on an object: box, sphere, capsule, convex hull, static triangle mesh or terrain.
// Without a RigidBody above it, it is static (or a trigger); otherwise part of that body's compound.
// Scene data: set `def` before the object becomes active; call rebuild() after changing it later.
#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine::physics {

class PhysicsWorld;

class Collider : public engine::Component {
public:
    Collider() = default;
    explicit Collider(ColliderDef d) : def(std::move(d)) {}

    ColliderDef def;

    // Asks the world to make the shape again from def.
    void rebuild();

    void onEnable() override;
    void onDisable() override;

private:
    void notifyWorld();
};

}  // namespace engine::physics
