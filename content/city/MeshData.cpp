/*
 * Assembles triangle meshes from quads, boxes and cones. The shape methods go through addVertex
 * and addTriangle, which keep the four attribute arrays equally long and the indices in step with
 * them. Faces do not share vertices, so each has its own flat normal and edges look sharp. append
 * joins meshes, while bounds and hash read the result.
 */
#include "content/city/MeshData.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstring>

namespace content::city {
namespace {

// Positive yaw turns +z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0), the same sense as
// PathShape::dirOf.
glm::vec3 yawed(const glm::vec3& v, float c, float s) { return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; }

// Hashes raw memory, so T must have no padding bytes, and 0.0 and -0.0 count as different. The
// multiplication wraps at 64 bits, as the hash intends.
template <class T>
std::uint64_t fnv(std::uint64_t h, const std::vector<T>& data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size() * sizeof(T);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

std::uint32_t MeshData::addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv, const glm::vec4& c) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    colours.push_back(c);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshData::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec2& uvA, const glm::vec2& uvC, const glm::vec4& colour) {
    // The normal comes from a, b and c alone, so d should lie in their plane. A quad with no area
    // there gets an upward normal instead of a division by zero.
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-9f ? n / len : glm::vec3(0, 1, 0);
    const std::uint32_t ia = addVertex(a, n, uvA, colour);
    // v changes from a to b and u from a to d; addBox orders its wall corners to suit.
    const std::uint32_t ib = addVertex(b, n, {uvA.x, uvC.y}, colour);
    const std::uint32_t ic = addVertex(c, n, uvC, colour);
    const std::uint32_t id = addVertex(d, n, {uvC.x, uvA.y}, colour);
    addTriangle(ia, ib, ic);
    addTriangle(ia, ic, id);
}

void MeshData::addBox(const glm::vec3& baseCentre, const glm::vec3& he, float yawDeg, const glm::vec4& colour,
                      float uvScale, bool top) {
    const float r = yawDeg * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    auto corner = [&](float x, float y, float z) { return baseCentre + yawed({x * he.x, y, z * he.z}, c, s); };
    // Corner heights are 0 or h, not scaled by the half extent, because the box stands on
    // baseCentre. Corners 0..3 go round the base and 4..7 lie above them in the same order.
    const float h = he.y * 2.0f;
    const glm::vec3 p[8] = {corner(-1, 0, -1), corner(1, 0, -1), corner(1, 0, 1), corner(-1, 0, 1),
                            corner(-1, h, -1), corner(1, h, -1), corner(1, h, 1), corner(-1, h, 1)};
    // Walls: u runs along the wall, v up, both in metres / uvScale, so window textures tile per storey.
    const float wx = 2.0f * he.x / uvScale, wz = 2.0f * he.z / uvScale, vh = h / uvScale;
    // Each wall goes up first and then along, which makes the winding face outward and v follow
    // the height. With he.x = 5 and uvScale = 4 the texture repeats 2.5 times along this wall. No
    // floor is added.
    addQuad(p[0], p[4], p[5], p[1], {0, 0}, {wx, vh}, colour);  // -z face
    addQuad(p[1], p[5], p[6], p[2], {0, 0}, {wz, vh}, colour);  // +x face
    addQuad(p[2], p[6], p[7], p[3], {0, 0}, {wx, vh}, colour);  // +z face
    addQuad(p[3], p[7], p[4], p[0], {0, 0}, {wz, vh}, colour);  // -x face
    if (top) addQuad(p[4], p[7], p[6], p[5], {0, 0}, {wx, wz}, colour);
}

void MeshData::addCone(const glm::vec3& base, float radius, float height, int sides, const glm::vec4& colour) {
    if (sides < 3) sides = 3;
    const glm::vec3 apex = base + glm::vec3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 p0 = base + glm::vec3(std::sin(a0) * radius, 0, std::cos(a0) * radius);
        const glm::vec3 p1 = base + glm::vec3(std::sin(a1) * radius, 0, std::cos(a1) * radius);
        // Uses the same corner order as the triangle below, so normal and winding agree and point
        // outward. The base stays open.
        glm::vec3 n = glm::cross(apex - p1, p0 - p1);
        n = glm::normalize(n);
        const std::uint32_t ia = addVertex(p1, n, {0, 0}, colour);
        const std::uint32_t ib = addVertex(apex, n, {0.5f, 1}, colour);
        const std::uint32_t ic = addVertex(p0, n, {1, 0}, colour);
        addTriangle(ia, ib, ic);
    }
}

void MeshData::append(const MeshData& o) {
    // Must be read before the inserts: with 8 vertices already here, index 2 of the other mesh
    // becomes 10. The material of this mesh stays as it is.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), o.positions.begin(), o.positions.end());
    normals.insert(normals.end(), o.normals.begin(), o.normals.end());
    uvs.insert(uvs.end(), o.uvs.begin(), o.uvs.end());
    colours.insert(colours.end(), o.colours.begin(), o.colours.end());
    for (std::uint32_t i : o.indices) indices.push_back(base + i);
}

void MeshData::bounds(glm::vec3& lo, glm::vec3& hi) const {
    lo = hi = glm::vec3(0.0f);
    if (positions.empty()) return;
    // Starting from a real vertex keeps the origin out of the box when the mesh lies far from it.
    lo = hi = positions.front();
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

// The order of the attributes is part of the result, as each step continues from the previous
// value.
std::uint64_t MeshData::hash(std::uint64_t h) const {
    for (char ch : material) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    h = fnv(h, positions);
    h = fnv(h, normals);
    h = fnv(h, uvs);
    h = fnv(h, colours);
    return fnv(h, indices);
}

}  // namespace content::city
