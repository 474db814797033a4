// The scene's physics world (Bullet, hidden behind this header): bodies and colliders of the
// scene's objects, one step per fixed step (0.02 s, gravity -9.81 on y), collision and trigger
// callbacks, layers with a collision matrix, ray and sphere casts. Bad data is refused with a log
// line. One per scene, added by installPhysics(); found with scene().system<PhysicsWorld>().
// Shapes come from ShapeBuilder, casts from CastQueries, contact callbacks from ContactTracker.
#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneSystem.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace engine::physics {

class PhysicsStepListener;
class RigidBody;

// Adds a PhysicsWorld to every scene the engine makes from now on.
void installPhysics(engine::Engine& engine);

class PhysicsWorld : public engine::SceneSystem {
public:
    explicit PhysicsWorld(engine::Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Step order: sync the scene's changes in, drag, step listeners, integrate, write poses back,
    // then collision-enter and trigger enter/stay/exit callbacks (sorted, so runs are repeatable).
    void fixedStep(float dt) override;
    void onObjectDestroyed(engine::Object& object) override;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // The collision matrix: all pairs collide until told otherwise. Symmetric.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // Closest hit, or nothing. Triggers are skipped unless the query asks for them.
    std::optional<RaycastHit> raycast(const CastQuery& query);
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers);
    std::optional<RaycastHit> sphereCast(const CastQuery& query, float radius);

    void addStepListener(PhysicsStepListener& listener);
    void removeStepListener(PhysicsStepListener& listener);

    // Brings the world up to date with the scene now (component changes are picked up lazily).
    void sync();
    void markDirty(engine::Object& object);
    // A rigid body appeared or went: its object and every collider below it change hands.
    void markBodyDirty(engine::Object& object);

    int collisionObjectCount() const;
    std::int64_t stepCount() const;

private:
    struct Impl;  // Bullet's side: the world, its entries and their bookkeeping
    friend class RigidBody;
    void applyBodyProperties(RigidBody& body);
    // Drops the body's Bullet side at once (the component may be freed before the next sync).
    void detachBody(RigidBody& body);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine::physics
