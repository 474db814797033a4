// A CPU triangle mesh of one material: what the renderer uploads and the physics turns into a
// collider. Positions in world space, y up; colours are per vertex (RGBA 0..1).
// Winding: cross(b - a, c - a) of every triangle points along its outward normal.
// Built by CityMeshes; owned by whoever holds the batch.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace content::city {

struct MeshData {
    std::string material;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colours;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    std::uint32_t addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv, const glm::vec4& c);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Quad a-b-c-d in winding order (counter-clockwise seen from the side the normal faces).
    void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec2& uvA, const glm::vec2& uvC, const glm::vec4& colour);
    // Box turned by yawDeg about y, base at centre.y; `top` false leaves the roof open.
    void addBox(const glm::vec3& baseCentre, const glm::vec3& halfExtents, float yawDeg, const glm::vec4& colour,
                float uvScale = 1.0f, bool top = true);
    // Upright cone/pyramid with `sides` faces (sides >= 3), base at baseCentre.
    void addCone(const glm::vec3& baseCentre, float radius, float height, int sides, const glm::vec4& colour);
    void append(const MeshData& other);
    // Lower and upper corners of all positions (zero for an empty mesh).
    void bounds(glm::vec3& lo, glm::vec3& hi) const;
    // FNV-1a over every attribute's bit pattern.
    std::uint64_t hash(std::uint64_t seed = 1469598103934665603ull) const;
};

}  // namespace content::city
