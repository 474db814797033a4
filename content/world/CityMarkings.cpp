#include "content/world/CityMarkings.h"

#include "content/city/CityLayout.h"

#include <glm/glm.hpp>

namespace content::world {
namespace {

constexpr float kLift = 0.03f;       // m above the road
constexpr float kStripe = 0.6f;      // m across the road, per stripe
constexpr float kPitch = 1.2f;       // m from stripe to stripe
constexpr float kFrom = 1.0f, kTo = 4.0f;  // m into the road from the crossing's edge

// One end of a road: stripes across it, from its trimmed end `a` towards `b`.
void crossingAt(city::MeshData& m, const glm::vec3& a, const glm::vec3& b, float width) {
    glm::vec2 d(b.x - a.x, b.z - a.z);
    const float len = glm::length(d);
    if (len < 1e-3f) return;
    d /= len;
    const glm::vec3 fwd(d.x, 0.0f, d.y), right(d.y, 0.0f, -d.x);
    auto at = [&](float along, float across) {
        const float t = glm::clamp(along / len, 0.0f, 1.0f);
        glm::vec3 p = a + fwd * along + right * across;
        p.y = a.y + (b.y - a.y) * t + kLift;
        return p;
    };
    const glm::vec4 white(0.92f, 0.92f, 0.9f, 1.0f);
    for (float x = -width * 0.5f + 1.0f; x + kStripe <= width * 0.5f - 1.0f; x += kPitch) {
        m.addQuad(at(kFrom, x), at(kTo, x), at(kTo, x + kStripe), at(kFrom, x + kStripe), {0, 0}, {1, 1}, white);
    }
}

}  // namespace

city::MeshData zebraCrossings(const city::CityLayout& city) {
    city::MeshData m;
    m.material = "zebra";
    const city::RoadNetwork& roads = city.roads();
    for (const city::RoadEdge& e : roads.edges()) {
        if ((e.kind != city::RoadKind::Street && e.kind != city::RoadKind::Avenue) || e.centre.size() < 2) continue;
        auto crossing = [&](int node) { const auto& n = roads.node(node); return n.plate && n.edges.size() >= 3; };
        if (crossing(e.from)) crossingAt(m, e.centre[0], e.centre[1], e.width);
        if (crossing(e.to)) crossingAt(m, e.centre.back(), e.centre[e.centre.size() - 2], e.width);
    }
    return m;
}

}  // namespace content::world
