// Static triangle meshes made into Bullet shapes on worker threads while the scene is still being
// built, so the first physics step need not: the city's search trees take tens of milliseconds.
// The world takes a shape made here when the mesh's collider joins it and builds one itself for a
// mesh never handed here. A mesh must not change once handed over.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

class btCollisionShape;

namespace engine::physics {

namespace detail {
struct Entry;
}

class MeshShapesAhead {
public:
    // Starts the workers (a few, fewer on a small machine) on these meshes and returns at once.
    static void start(std::vector<std::shared_ptr<const TriangleMesh>> meshes);

    // The world's side: true when the mesh was handed here; then, once its shape is made (waiting
    // for it if need be), the entry holds the shape and the data Bullet reads in place, or the
    // shape is null and why says what is wrong with the mesh.
    static bool take(detail::Entry& e, const std::shared_ptr<const TriangleMesh>& mesh,
                     std::unique_ptr<btCollisionShape>& shape, const char*& why);

    // Meshes handed here whose shape no collider has taken yet.
    static std::size_t held();

    // What is wrong with a mesh for Bullet, or null when nothing is.
    static const char* problem(const TriangleMesh& mesh);
};

}  // namespace engine::physics
