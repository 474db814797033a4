// Triangle mesh data on the CPU: positions, normals, texture coordinates, vertex colours and
// indices, with its bounds and a ray test that reports the texture coordinate of the hit.
// Shared through std::shared_ptr; the renderer uploads it (again after markChanged()).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine::render {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    // The axis-aligned box around this box moved by m.
    Bounds transformed(const glm::mat4& m) const;
    void encapsulate(const glm::vec3& p);
    void encapsulate(const Bounds& b);
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

struct MeshHit {
    float distance = 0.0f;   // along the ray, world units
    glm::vec3 point{0.0f};   // world space
    glm::vec3 normal{0.0f};  // world space, the triangle's face normal
    glm::vec2 uv{0.0f};      // interpolated texture coordinate
    int triangle = -1;
};

class Mesh {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // empty: computed by recalculateNormals() on upload
    std::vector<glm::vec2> uvs;      // empty: (0, 0)
    std::vector<glm::vec4> colors;   // empty: white
    std::vector<std::uint32_t> indices;
    // Dynamic meshes are re-sent each time they change (skid marks, particles); static ones once.
    bool dynamic = false;
    // The renderer frees the arrays once it has uploaded them (bounds and triangle count stay):
    // for merged scenery, which is drawn from the GPU copy alone and rebuilt, not edited.
    bool dropArraysAfterUpload = false;
    // Static scenery that is only ever drawn: once merged into a static batch its arrays go too
    // (the batch keeps what it needs to drop it again). Nothing may read it on the CPU after that.
    bool dropArraysOnceBatched = false;

    Mesh();
    static std::shared_ptr<Mesh> create() { return std::make_shared<Mesh>(); }

    // Call after editing the arrays: refreshes the bounds and schedules an upload.
    void markChanged();
    const Bounds& bounds() const { return m_bounds; }
    void recalculateNormals();
    size_t triangleCount() const { return indices.empty() ? m_droppedTriangles : indices.size() / 3; }
    // Frees the arrays, keeping the bounds and the triangle count.
    void dropArrays();
    bool arraysDropped() const { return indices.empty() && m_droppedTriangles > 0; }
    // New indices into the same vertices (the GPU takes only them), with the bounds they cover.
    void replaceIndices(std::vector<std::uint32_t> newIndices, const Bounds& bounds);
    std::uint64_t indexVersion() const { return m_indexVersion; }
    // Appends another mesh moved by m (normals rotated), for batching.
    void append(const Mesh& other, const glm::mat4& m, const glm::vec4& tint = glm::vec4(1.0f));

    // Nearest front- or back-facing hit of a world ray on this mesh placed by localToWorld.
    std::optional<MeshHit> raycast(const Ray& worldRay, const glm::mat4& localToWorld,
                                   float maxDistance = 1e30f) const;

    // Unit primitives centred on the origin.
    static std::shared_ptr<Mesh> cube();
    // A size x size square in the xz plane facing +y, split into cells x cells quads, uv 0..1.
    static std::shared_ptr<Mesh> plane(float size = 10.0f, int cells = 1);
    static std::shared_ptr<Mesh> sphere(int segments = 16, int rings = 12);
    // A unit quad in the xy plane facing -z (towards a camera looking down +z).
    static std::shared_ptr<Mesh> quad();

    std::uint64_t id() const { return m_id; }
    std::uint64_t version() const { return m_version; }

private:
    Bounds m_bounds;
    size_t m_droppedTriangles = 0;
    std::uint64_t m_indexVersion = 1;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine::render
