// What a collision or trigger callback is told about the other party.
// Filled by the physics world once per contact pair and step; read-only for components.
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {

class Object;
class Component;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other object towards this one
    float separation = 0.0f;
};

struct Collision {
    Object* other = nullptr;         // valid for the duration of the callback
    Component* otherBody = nullptr;  // the rigid body attached to the other collider, if any
    std::string otherTag;
    int otherLayer = 0;
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};  // this body's velocity minus the other's, world space
    float relativeSpeed = 0.0f;        // |relativeVelocity|, m/s
    float impulse = 0.0f;              // total normal impulse of the contacts, N*s
};

}  // namespace engine
