#include "content/city/CourseBuilder.h"

#include "content/city/CityLayout.h"
#include "content/city/CityRoadPlan.h"
#include "content/city/CourseShapes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

Pose poseAt(const std::vector<glm::vec3>& path, const std::vector<float>& st, float s) {
    glm::vec2 dir;
    const glm::vec3 p = PathShape::pointAt(path, st, s, &dir);
    return {p, PathShape::yawOf(dir)};
}

float turnDeg(glm::vec2 a, glm::vec2 b) {
    return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * 57.29577951f;
}

void buildCourse(CityLayout& city, const CourseShapes::Shape& shape) {
    CourseDef c;
    c.spot = shape.spot;
    c.assetName = "mission/M" + std::to_string(shape.spot) + "-prefab";
    c.objectName = "M" + std::to_string(shape.spot) + "-prefab";
    c.roadWidth = shape.road.width;
    c.onArea = shape.onArea;
    // The driving line on the road surface, cut to the course's stretch.
    std::vector<glm::vec3> full;
    for (const glm::vec2& p : shape.line) full.push_back({p.x, city.surfaceHeight(p), p.y});
    std::vector<float> fst = PathShape::stations(full);
    const float from = shape.courseFrom, to = shape.courseTo < 0.0f ? fst.back() : shape.courseTo;
    std::vector<glm::vec3> cut;
    for (float s = from; s < to; s += 2.0f) cut.push_back(PathShape::pointAt(full, fst, s));
    cut.push_back(PathShape::pointAt(full, fst, to));
    for (glm::vec3& p : cut) p.y = city.surfaceHeight(flat(p));
    c.path = cut;
    const std::vector<float> st = PathShape::stations(c.path);
    const float length = st.back();

    // Nodes: the first 20 m in, then every kMaxSpacing m (or the shape's own spacing) or
    // kMaxTurnDeg of turning; the last shortly before the start on a loop, at the end of an open
    // course.
    std::vector<float> at;
    const float last = shape.closed ? length - 8.0f : length - 2.0f;
    glm::vec2 lastDir;
    PathShape::pointAt(c.path, st, 20.0f, &lastDir);
    at.push_back(20.0f);
    const float spacing = shape.nodeSpacingM > 0.0f ? std::min(shape.nodeSpacingM, CourseBuilder::kMaxSpacing) : CourseBuilder::kMaxSpacing;
    for (float s = 22.0f; s < last - 10.0f; s += 1.0f) {
        glm::vec2 dir;
        PathShape::pointAt(c.path, st, s, &dir);
        if (s - at.back() >= spacing || turnDeg(dir, lastDir) >= CourseBuilder::kMaxTurnDeg) {
            at.push_back(s);
            lastDir = dir;
        }
    }
    at.push_back(last);
    for (std::size_t i = 0; i < at.size(); ++i) {
        TrackNodeDef n;
        n.name = std::to_string(i + 1);
        n.position = PathShape::pointAt(c.path, st, at[i]);
        c.nodes.push_back(n);
    }
    for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        glm::vec2 d = i + 1 < c.nodes.size() ? flat(c.nodes[i + 1].position) - flat(c.nodes[i].position)
                                             : flat(c.nodes[i].position) - flat(c.nodes[i - 1].position);
        d = glm::normalize(d);
        c.nodes[i].yawDeg = PathShape::yawOf(d);
        c.nodes[i].forward = glm::vec3(d.x, 0.0f, d.y);
    }

    // Markers: on open areas cones line both edges of the corridor; on roads cones mark the
    // apexes and barriers stand outside the tight bends.
    const float hw = shape.road.width * 0.5f;
    // A marker never stands in the corridor of any pass of the course, nor on top of another.
    auto clearOfOtherPasses = [&](glm::vec2 q, float, float d) {
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            if (PathShape::distanceToSegment(q, flat(c.path[i - 1]), flat(c.path[i])) < d - 0.05f) return false;
        }
        for (const Placement& m : c.markers) {
            if (glm::length(flat(m.position) - q) < 3.0f) return false;
        }
        return true;
    };
    for (float s = 5.0f; s < length - 5.0f; s += shape.onArea ? 10.0f : 6.0f) {
        glm::vec2 dir;
        const glm::vec3 p = PathShape::pointAt(c.path, st, s, &dir);
        const glm::vec2 right(dir.y, -dir.x);
        float sign = 1.0f;
        const float r = PathShape::bendRadius(c.path, st, s, &sign);
        for (float side : {1.0f, -1.0f}) {
            const bool inside = (side > 0.0f) == (sign < 0.0f);  // bending left: the inside is the left
            Placement m;
            float offset;
            if (shape.onArea) {
                m.kind = PropKind::Cone;
                offset = hw;
            } else if (inside && r < 110.0f && static_cast<int>(s) % 12 < 6) {
                // Any knock is a crash on the missions that count damage: the cones stand back
                // far enough for a car cutting the apex onto the verge, or swinging wide into
                // the next bend of an S, to pass them.
                m.kind = PropKind::Cone;
                offset = hw + shape.road.sidewalk + CourseBuilder::kConeSetBack;
            } else if (!inside && r < 50.0f && static_cast<int>(s) % 12 < 6) {
                m.kind = PropKind::Barrier;
                offset = hw + shape.road.sidewalk + CourseBuilder::kBarrierSetBack;  // room to run wide first
            } else {
                continue;
            }
            const glm::vec2 q = flat(p) + right * side * offset;
            if (!clearOfOtherPasses(q, s, offset) || city.ground().isWater(q.x, q.y)) continue;
            if (m.kind == PropKind::Barrier && city.roads().surfaceAt(q).surface != RoadNetwork::Surface::None) continue;
            m.position = {q.x, city.surfaceHeight(q), q.y};
            if (m.kind == PropKind::Barrier) m.position.y = p.y;
            m.yawDeg = PathShape::yawOf(dir);
            m.scale = m.kind == PropKind::Barrier ? 6.0f : 1.0f;
            m.tag = m.kind == PropKind::Barrier ? "DriftOK" : "RigidKine";
            m.colour = m.kind == PropKind::Cone ? glm::vec4(1.0f, 0.45f, 0.05f, 1.0f) : glm::vec4(0.9f, 0.1f, 0.1f, 1.0f);
            c.markers.push_back(m);
        }
    }
    // Road sign beside the start, facing the car; the smoke waits at node 1 for the car.
    {
        glm::vec2 dir;
        const glm::vec3 p = PathShape::pointAt(c.path, st, 12.0f, &dir);
        const glm::vec2 q = flat(p) + glm::vec2(dir.y, -dir.x) * (hw + 4.0f);
        c.LedSign = {{q.x, city.surfaceHeight(q), q.y}, PathShape::yawOf(-dir)};
    }
    c.CrashedSmokes = c.nodes.front().position;
    // An open course ends far from its start: after a win the car goes back to the foot.
    if (!shape.closed) {
        c.hasForceRespawn = true;
        c.ForceRespawn = poseAt(c.path, st, 0.0f);
    }

    MissionSpot spot;
    spot.ID = shape.spot;
    spot.theme = shape.theme;
    spot.SpawnStart = poseAt(c.path, st, 0.0f);
    // Free ride puts the car on the course's road a little before its start, clear of the props
    // that stand on the course outside its runs (the car park's parked cars).
    if (shape.closed) {
        auto clear = [&](const Pose& pose) {
            for (const Placement& p : city.props) {
                if (!p.group.empty() && glm::length(flat(p.position) - flat(pose.position)) < 7.0f) return false;
            }
            return true;
        };
        float back = 60.0f;
        spot.ReSpawn = poseAt(c.path, st, length - back);
        while (!clear(spot.ReSpawn) && back < 160.0f) spot.ReSpawn = poseAt(c.path, st, length - (back += 5.0f));
    } else {
        spot.ReSpawn = poseAt(full, fst, std::max(0.0f, from - 40.0f));
    }
    spot.Speed_M = shape.speedCapKmh;
    spot.CamAngleY = shape.camAngleY;
    for (const Placement& p : city.props) {
        if (p.group.rfind("M" + std::to_string(shape.spot) + "_", 0) == 0 &&
            std::find(spot.HideObject_M.begin(), spot.HideObject_M.end(), p.group) == spot.HideObject_M.end()) {
            spot.HideObject_M.push_back(p.group);
        }
    }
    city.spots.push_back(spot);
    city.courses.push_back(std::move(c));
}

glm::vec3 onCourse(const CityLayout& city, int spot, glm::vec2 near) {
    const CourseDef& c = city.courses[static_cast<std::size_t>(spot - 1)];
    glm::vec3 best = c.path.front();
    for (const glm::vec3& p : c.path) {
        if (glm::length(flat(p) - near) < glm::length(flat(best) - near)) best = p;
    }
    return best;
}

}  // namespace

void CourseBuilder::build(CityLayout& city) {
    city.courses.clear();
    city.spots.clear();
    city.stars.clear();
    for (const CourseShapes::Shape& s : CourseShapes::all()) buildCourse(city, s);

    auto star = [&](int id, glm::vec3 p, const char* place) {
        p.y += 1.0f;
        city.stars.push_back({id, p, place});
    };
    auto ground = [&](glm::vec2 p) { return glm::vec3(p.x, city.surfaceHeight(p), p.y); };
    star(1, onCourse(city, 3, CourseShapes::kMountainFoot + glm::vec2(40.0f, 275.0f)), "mountain top hairpin");
    star(2, onCourse(city, 3, CourseShapes::kMountainFoot + glm::vec2(-370.0f, 120.0f)), "mountain hairpin");
    star(3, onCourse(city, 7, CourseShapes::kForestCentre + glm::vec2(200.0f, 150.0f)), "deep in the forest");
    star(4, ground({1040.0f, 110.0f}), "end of the quay");
    glm::vec3 deck = city.courses[7].path.front();
    for (const RoadEdge& e : city.roads().edges()) {
        if (e.name != "River Loop") continue;
        for (std::size_t k = 0; k < e.centre.size(); ++k) {
            if (e.overWater[k]) deck = e.centre[k];
        }
    }
    star(5, deck, "on the river bridge");
    star(6, ground({CityRoadPlan::kChurchSquare.x + 30.0f, CityRoadPlan::kChurchSquare.y + 55.0f}), "church square");
    star(7, ground({CityRoadPlan::kCarParkX1 - 12.0f, CityRoadPlan::kCarParkZ0 + 12.0f}), "car park corner");
    star(8, onCourse(city, 2, CourseShapes::kSpeedwayStart + glm::vec2(1260.0f, 100.0f)), "speedway sweeper");
    star(9, onCourse(city, 6, CityGround::kHomeCentre + glm::vec2(0.0f, 190.0f)), "home crescent");
    star(10, ground({-150.0f, 50.0f}), "downtown park");
}

}  // namespace content::city
