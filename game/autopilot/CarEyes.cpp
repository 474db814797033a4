#include "game/autopilot/CarEyes.h"

#include "game/core/Layers.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A little under half the car's width: a wider cast would start inside a rail the car leans on
// and find every way blocked.
constexpr float kWayRadius = 0.8f;     // m
constexpr float kClimbPerStep = 1.4f;  // m of height over 4 m of way: steeper is no road

// Walls, buildings and barriers: the ground, water and the car itself are not obstacles.
std::uint32_t obstacles() {
    return engine::physics::kAllLayers & ~Layers::mask({Layers::kGround, Layers::kWater, Layers::kPlayer, Layers::kFarScenery});
}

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
    const std::uint32_t mask = obstacles();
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

bool CarEyes::clearWay(engine::Object& car, const glm::vec3& to) {
    auto* world = car.scene().system<engine::physics::PhysicsWorld>();
    if (!world) return true;
    const glm::vec3 from = car.transform().position();
    glm::vec3 way = to - from;
    way.y = 0.0f;
    const float distance = glm::length(way);
    if (distance < 0.5f) return true;
    engine::physics::CastQuery q;
    q.direction = way / distance;
    q.origin = from + glm::vec3(0.0f, 0.9f, 0.0f);
    q.maxDistance = distance;
    q.layerMask = obstacles();
    q.ignore = &car;
    if (world->sphereCast(q, kWayRadius)) return false;
    // Nor a bank or a quay wall on the way (a river's banks among them): the ground read every few
    // metres may not step more than a car climbs.
    const float step = 4.0f;
    float lastY = from.y;
    for (float d = step; d < distance + step; d += step) {
        const glm::vec3 p = from + q.direction * std::min(d, distance);
        const float top = std::max(from.y, to.y) + 40.0f;
        const auto hit = world->raycast({p.x, top, p.z}, {0.0f, -1.0f, 0.0f}, 120.0f, Layers::mask({Layers::kGround}));
        if (!hit) return false;
        if (std::fabs(hit->point.y - lastY) > kClimbPerStep) return false;
        lastY = hit->point.y;
    }
    return true;
}
