// Ray and sphere casts against the physics world's collision objects: the closest hit that the
// query's layers, trigger choice and ignored object allow, with the hit triangle and its texture
// coordinate where there is one.
#pragma once

#include "engine/physics/PhysicsEntry.h"

#include <optional>

namespace engine::physics {

class CastQueries {
public:
    // False (logged) for a non-finite or empty origin, direction or distance.
    static bool valid(const CastQuery& q);
    static std::optional<RaycastHit> raycast(btCollisionWorld& world, const CastQuery& q);
    static std::optional<RaycastHit> sphereCast(btCollisionWorld& world, const CastQuery& q, float radius);
};

}  // namespace engine::physics
