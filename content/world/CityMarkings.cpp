/*
 * Walks the road network once and gathers all markings as flat white quads in a single mesh. Each
 * street or avenue gets stripes at those ends where at least three roads meet on a plate, and each
 * car park plate gets rows of bay lines. Everything is lifted by the same small height to stay
 * clear of the surface below.
 */
#include "content/world/CityMarkings.h"

#include "content/city/CityLayout.h"

#include <glm/glm.hpp>

namespace content::world {
namespace {

constexpr float kLift = 0.03f;             // m above the road
constexpr float kStripe = 0.6f;            // m across the road, per stripe
constexpr float kPitch = 1.2f;             // m from stripe to stripe
constexpr float kFrom = 1.0f, kTo = 4.0f;  // m into the road from the crossing's edge

// One end of a road: stripes across it, from its trimmed end `a` towards `b`.
void crossingAt(city::MeshData& m, const glm::vec3& a, const glm::vec3& b, float width) {
    glm::vec2 d(b.x - a.x, b.z - a.z);
    const float len = glm::length(d);
    // The length is taken on the ground plan; points that coincide there give no direction and
    // would divide by zero.
    if (len < 1e-3f) return;
    d /= len;
    const glm::vec3 fwd(d.x, 0.0f, d.y), right(d.y, 0.0f, -d.x);
    auto at = [&](float along, float across) {
        // The height follows the slope from a to b. The clamp holds it at b's height when the
        // first stretch is shorter than the 4 m a stripe reaches.
        const float t = glm::clamp(along / len, 0.0f, 1.0f);
        glm::vec3 p = a + fwd * along + right * across;
        p.y = a.y + (b.y - a.y) * t + kLift;
        return p;
    };
    const glm::vec4 white(0.92f, 0.92f, 0.9f, 1.0f);
    // Keeps 1 m free at both sides of the road. A width of 8 gives stripes starting at -3, -1.8,
    // -0.6, 0.6 and 1.8; below 2.6 m there is no room for one.
    for (float x = -width * 0.5f + 1.0f; x + kStripe <= width * 0.5f - 1.0f; x += kPitch) {
        m.addQuad(at(kFrom, x), at(kTo, x), at(kTo, x + kStripe), at(kFrom, x + kStripe), {0, 0}, {1, 1}, white);
    }
}

bool inside(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        // Even-odd rule: counts the edges crossed by a ray towards +x. The first test passes only
        // if the ends differ in y, so the division is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Rows of bays across a car park: 2.7 m wide, 5 m deep, facing each other over 6 m aisles.
void bayLines(city::MeshData& m, const city::Plate& plate) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec2& q : plate.polygon) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const float y = plate.height + kLift, half = 0.06f;
    const glm::vec4 white(0.92f, 0.92f, 0.9f, 1.0f);
    // One step is a row of 5 m, the 6 m aisle and another row of 5 m, so the second row backs onto
    // the first of the next step.
    for (float z0 = lo.y + 3.0f; z0 + 5.0f <= hi.y - 3.0f; z0 += 16.0f) {
        for (float z : {z0, z0 + 5.0f + 6.0f}) {
            for (float x = lo.x + 3.0f; x <= hi.x - 3.0f; x += 2.7f) {
                // The rows are laid over the bounding box, so a line is drawn only if both its
                // ends lie in the polygon.
                if (!inside(plate.polygon, {x, z}) || !inside(plate.polygon, {x, z + 5.0f})) continue;
                m.addQuad({x - half, y, z}, {x - half, y, z + 5.0f}, {x + half, y, z + 5.0f}, {x + half, y, z}, {0, 0}, {1, 1},
                          white);
            }
        }
    }
}

}  // namespace

city::MeshData roadMarkings(const city::CityLayout& city) {
    city::MeshData m;
    m.material = "zebra";
    const city::RoadNetwork& roads = city.roads();
    for (const city::RoadEdge& e : roads.edges()) {
        if ((e.kind != city::RoadKind::Street && e.kind != city::RoadKind::Avenue) || e.centre.size() < 2) continue;
        auto crossing = [&](int node) { const auto& n = roads.node(node); return n.plate && n.edges.size() >= 3; };
        if (crossing(e.from)) crossingAt(m, e.centre[0], e.centre[1], e.width);
        // The points are passed in reverse, so the stripes run from this end back into the road.
        if (crossing(e.to)) crossingAt(m, e.centre.back(), e.centre[e.centre.size() - 2], e.width);
    }
    for (const city::Plate& p : roads.plates()) {
        if (p.kind == city::PlateKind::CarPark && p.polygon.size() >= 3) bayLines(m, p);
    }
    return m;
}

}  // namespace content::world
