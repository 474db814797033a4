// Bullet shapes from collider definitions: boxes, spheres, capsules, convex hulls, triangle meshes
// and terrains, with bad data refused (one log line) instead of handed to Bullet.
#pragma once

#include "engine/physics/PhysicsEntry.h"

namespace engine::physics {

class Collider;

class ShapeBuilder {
public:
    // A shape owned by the entry, or null (logged) for bad data. Mesh and terrain data are kept on
    // the entry because Bullet reads them in place. forDynamic refuses meshes and terrains.
    static btCollisionShape* build(detail::Entry& e, const Collider& c, bool forDynamic);
};

}  // namespace engine::physics
