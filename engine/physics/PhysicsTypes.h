// Plain data of the physics world: layers, surface materials, collider shapes, mesh and height-field
// data, and what a ray or sphere cast reports. Filled by content and game code; read by the world.
// Units SI; frame y up, z forward, x right (left-handed), like the rest of the engine.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Object;
}

namespace engine::physics {

class Collider;

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr std::uint32_t layerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Friction and bounce of a collider's surface. The world multiplies the values of the two
// colliders in contact. surface is a free tag (vehicles key their ground table by it).
struct PhysicMaterial {
    float friction = 0.6f;  // 0..~1.5, Coulomb coefficient
    float bounce = 0.0f;    // 0..1, restitution
    int surface = 0;
};

// A static triangle soup in the collider's local frame. uvs is empty or one per vertex.
struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<glm::vec2> uvs;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Terrain heights on a regular grid. The grid's corner sample (0, 0) sits at the collider's origin;
// it spans size.x along x and size.z along z; a sample of 1 stands size.y (the height scale) high.
struct HeightField {
    int samplesX = 0;
    int samplesZ = 0;
    std::vector<float> heights;  // samplesX * samplesZ, row by row along z: heights[z * samplesX + x]
    glm::vec3 size{100.0f, 10.0f, 100.0f};
    // Which diagonal splits each cell: false (x, z+1)-(x+1, z); true (x, z)-(x+1, z+1). Match the
    // drawn ground, or wheels float or sink by up to a cell's height change.
    bool splitMainDiagonal = false;
};

enum class ShapeKind { Box,
                       Sphere,
                       Capsule,
                       ConvexHull,
                       Mesh,
                       HeightField };

// What a Collider is. Several colliders on a rigid body's object and its children make a compound.
struct ColliderDef {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 size{1.0f};                            // box: full extents
    float radius = 0.5f;                             // sphere, capsule
    float height = 2.0f;                             // capsule: total height along local y, caps included
    std::vector<glm::vec3> points;                   // convex hull
    std::shared_ptr<const TriangleMesh> mesh;        // static (or kinematic) bodies only
    std::shared_ptr<const HeightField> heightField;  // static only
    glm::vec3 center{0.0f};                          // offset of the shape in the object's frame
    bool isTrigger = false;                          // no response; enter/stay/exit callbacks instead
    PhysicMaterial material;

    static ColliderDef box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
    static ColliderDef sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
    static ColliderDef capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f));
    static ColliderDef convexHull(std::vector<glm::vec3> points);
    static ColliderDef triangleMesh(std::shared_ptr<const TriangleMesh> mesh);
    static ColliderDef terrain(std::shared_ptr<const HeightField> field);
};

// The closest hit of a ray or sphere cast.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;     // along the cast from its origin, m
    Object* object = nullptr;  // the object that receives the collider's callbacks
    Collider* collider = nullptr;
    int triangleIndex = -1;        // mesh and terrain hits; -1 otherwise
    glm::vec2 textureCoord{0.0f};  // mesh: interpolated from the mesh uvs; terrain: 0..1 over its size
};

struct CastQuery {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // normalised by the world; zero is refused
    float maxDistance = 1000.0f;
    std::uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    const Object* ignore = nullptr;  // skip this object's own body (a car's wheel rays)
};

}  // namespace engine::physics
