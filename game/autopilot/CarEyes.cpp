#include "game/autopilot/CarEyes.h"

#include "game/core/Layers.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace {

glm::vec3 turned(const glm::vec3& d, float rad) {
    const float c = std::cos(rad), s = std::sin(rad);
    return {d.x * c + d.z * s, 0.0f, -d.x * s + d.z * c};
}

}  // namespace

bool CarEyes::look(engine::Object& car, float dt, PilotView& out) {
    auto* body = car.getComponent<engine::physics::RigidBody>();
    if (!body) return false;
    out.position = car.transform().position();
    out.forward = car.transform().forward();
    out.velocity = body->velocity();
    out.dt = dt;
    out.wallLeft = out.wallAhead = out.wallRight = 1e9f;
    auto* vehicle = car.getComponent<engine::vehicle::WheeledVehicle>();
    out.sliding = vehicle && vehicle->driftStatus();

    auto* world = car.scene().system<engine::physics::PhysicsWorld>();
    if (!world) return true;
    glm::vec3 path = out.velocity;
    path.y = 0.0f;
    if (glm::length(path) < 2.0f) path = glm::vec3(out.forward.x, 0.0f, out.forward.z);
    if (glm::length(path) < 1e-4f) return true;
    path = glm::normalize(path);
    const float speed = glm::length(glm::vec3(out.velocity.x, 0.0f, out.velocity.z));
    // Walls, buildings and barriers: the ground, water and the car itself are not obstacles.
    const std::uint32_t mask =
        engine::physics::kAllLayers & ~Layers::mask({Layers::kGround, Layers::kWater, Layers::kPlayer, Layers::kFarScenery});
    engine::physics::CastQuery q;
    q.origin = out.position + glm::vec3(0.0f, 0.7f, 0.0f);
    q.maxDistance = 4.0f + speed * 1.4f;
    q.layerMask = mask;
    q.ignore = &car;
    const float side = 0.61f;  // 35 degrees
    float* slots[3] = {&out.wallLeft, &out.wallAhead, &out.wallRight};
    const float angles[3] = {-side, 0.0f, side};
    for (int i = 0; i < 3; ++i) {
        q.direction = turned(path, angles[i]);
        if (auto hit = world->raycast(q)) *slots[i] = hit->distance;
    }
    return true;
}
