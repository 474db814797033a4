#include "content/city/CourseShapes.h"

#include "content/city/CityGround.h"
#include "content/city/CityTypes.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace content::city {
namespace {

// Drives a line out of arcs and straights, every arc tangent to what comes before it, so a
// course can run from one bend straight into the next (the way drifts are linked).
class Turtle {
public:
    Turtle(glm::vec2 p, float headingDeg) : m_p(p), m_a(headingDeg * 0.017453292f) { m_pts.push_back(p); }
    // Positive turn: to the left (counter-clockwise seen from above).
    Turtle& arc(float r, float turnDeg) {
        const float t = turnDeg * 0.017453292f, s = t > 0.0f ? 1.0f : -1.0f;
        const glm::vec2 c = m_p + glm::vec2(-std::sin(m_a), std::cos(m_a)) * r * s;
        const int n = std::max(2, static_cast<int>(std::fabs(t) * r / 3.0f));
        for (int i = 1; i <= n; ++i) {
            const float a = m_a + t * static_cast<float>(i) / static_cast<float>(n);
            m_pts.push_back(c + glm::vec2(std::sin(a), -std::cos(a)) * r * s);
        }
        m_a += t;
        m_p = m_pts.back();
        return *this;
    }
    Turtle& straight(float len) {
        const int n = std::max(1, static_cast<int>(len / 4.0f));
        const glm::vec2 d(std::cos(m_a), std::sin(m_a));
        const glm::vec2 p0 = m_p;
        for (int i = 1; i <= n; ++i) m_pts.push_back(p0 + d * (len * static_cast<float>(i) / static_cast<float>(n)));
        m_p = m_pts.back();
        return *this;
    }
    // Arcs turning -a, +2a, -2a, ... , +a (pairs middle arcs): a snake that keeps its heading.
    Turtle& snake(float r, float a, int pairs) {
        arc(r, -a);
        for (int i = 0; i < pairs; ++i) arc(r, 2.0f * a).arc(r, -2.0f * a);
        return arc(r, a);
    }
    std::vector<glm::vec2> closedLine() {
        std::vector<glm::vec2> l = m_pts;
        l.back() = l.front();
        return l;
    }
    const std::vector<glm::vec2>& line() const { return m_pts; }

private:
    glm::vec2 m_p;
    float m_a;
    std::vector<glm::vec2> m_pts;
};

// Moves a line so that the mean of its points lands on c.
void centreOn(std::vector<glm::vec2>& line, glm::vec2 c) {
    glm::vec2 m(0.0f);
    for (const glm::vec2& p : line) m += p;
    m /= static_cast<float>(line.size());
    for (glm::vec2& p : line) p += c - m;
}

// Moves a line so that its point nearest `target` lands exactly on it.
void passThrough(std::vector<glm::vec2>& line, glm::vec2 target, int* index) {
    int best = 0;
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        if (glm::length(line[static_cast<std::size_t>(i)] - target) < glm::length(line[static_cast<std::size_t>(best)] - target)) best = i;
    }
    const glm::vec2 shift = target - line[static_cast<std::size_t>(best)];
    for (glm::vec2& p : line) p += shift;
    if (index) *index = best;
}

// Rotates a closed line so that it starts at index i.
void startAt(std::vector<glm::vec2>& line, int i) {
    std::vector<glm::vec2> out(line.begin() + i, line.end() - 1);
    out.insert(out.end(), line.begin(), line.begin() + i + 1);
    line = std::move(out);
}

int nearestIndex(const std::vector<glm::vec2>& line, glm::vec2 p) {
    int best = 0;
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        if (glm::length(line[static_cast<std::size_t>(i)] - p) < glm::length(line[static_cast<std::size_t>(best)] - p)) best = i;
    }
    return best;
}

std::vector<CourseShapes::Shape> makeShapes() {
    std::vector<CourseShapes::Shape> all;
    RoadNetwork::EdgeDef street;
    street.kind = RoadKind::Street;
    street.width = 14.0f;
    street.sidewalk = 2.5f;
    street.speedLimit = 12.0f;

    {  // 1: docks, three tangent circles between the container stacks, the middle one in two halves.
        CourseShapes::Shape s;
        s.spot = 1;
        s.theme = "docks";
        s.onArea = true;
        const float r = 34.0f;
        s.line = Turtle({930.0f, -526.0f}, 0.0f).arc(r, 180.0f).arc(r, -360.0f).arc(r, 180.0f).arc(r, -360.0f).closedLine();
        s.road.width = 22.0f;
        all.push_back(s);
    }
    {  // 2: speed, the long straight east, a sweeper, a snaking return and a sweeper home.
        CourseShapes::Shape s;
        s.spot = 2;
        s.theme = "speed";
        const float straight = 1100.0f, r = straight / (10.0f * 1.41421356f);
        Turtle t(CourseShapes::kSpeedwayStart, 0.0f);
        t.straight(straight).arc(100.0f, 180.0f).arc(r, -45.0f);
        for (int i = 0; i < 9; ++i) t.arc(r, i % 2 ? -90.0f : 90.0f);
        t.arc(r, -45.0f).arc(100.0f, 180.0f);
        s.line = t.closedLine();
        s.junctions = {nearestIndex(s.line, CourseShapes::kSpeedwayStart + glm::vec2(-100.0f, 100.0f)), nearestIndex(s.line, CourseShapes::kSpeedwayStart + glm::vec2(500.0f, 200.0f))};
        s.road.kind = RoadKind::Highway;
        s.road.name = "Speedway";
        s.road.width = 20.0f;
        s.road.lanesForward = 2;
        s.road.lanesBackward = 0;
        s.road.speedLimit = 30.0f;
        all.push_back(s);
    }
    {  // 3: mountain, snaking legs up the slope joined by hairpins; the course climbs five legs.
        CourseShapes::Shape s;
        s.spot = 3;
        s.theme = "mountain";
        s.closed = false;
        Turtle t(CourseShapes::kMountainFoot, 180.0f);
        std::vector<std::size_t> legEnds;
        for (int leg = 0; leg < 6; ++leg) {
            t.snake(110.0f, 25.0f, 1);
            legEnds.push_back(t.line().size() - 1);
            if (leg < 5) t.arc(40.0f, leg % 2 ? 180.0f : -180.0f);
        }
        t.arc(50.0f, 90.0f).straight(40.0f);
        s.line = t.line();
        s.junctions = {0, static_cast<int>(s.line.size()) - 1};
        s.road.kind = RoadKind::Mountain;
        s.road.name = "Mountain Road";
        s.road.width = 12.0f;
        s.road.smoothing = 24.0f;
        s.road.speedLimit = 12.0f;
        std::vector<glm::vec3> l3;
        for (const glm::vec2& p : s.line) l3.push_back({p.x, 0.0f, p.y});
        s.courseFrom = 0.0f;
        s.courseTo = PathShape::stations(l3)[legEnds[4]];
        s.camAngleY = 11.0f;
        s.nodeSpacingM = 16.0f;
        all.push_back(s);
    }
    {  // 4: car park, a figure of eight round the two lamp islands, driven twice.
        CourseShapes::Shape s;
        s.spot = 4;
        s.theme = "car park";
        s.onArea = true;
        const float r = 45.0f;
        s.line = Turtle({380.0f, -377.0f}, 90.0f).arc(r, 360.0f).arc(r, -360.0f).arc(r, 360.0f).arc(r, -360.0f).closedLine();
        s.road.width = 20.0f;
        s.speedCapKmh = 90.0f;
        s.camAngleY = 13.0f;
        all.push_back(s);
    }
    {  // 5: church, a five-petal loop round the square.
        CourseShapes::Shape s;
        s.spot = 5;
        s.theme = "church";
        Turtle t({0.0f, 0.0f}, 0.0f);
        for (int i = 0; i < 5; ++i) t.arc(45.0f, 180.0f).arc(45.0f, -108.0f);
        s.line = t.closedLine();
        centreOn(s.line, {-890.0f, 70.0f});
        startAt(s.line, nearestIndex(s.line, {-890.0f, -110.0f}));
        s.junctions = {0, nearestIndex(s.line, {-720.0f, 70.0f})};
        s.road = street;
        s.road.name = "Church Loop";
        s.speedCapKmh = 100.0f;
        all.push_back(s);
    }
    {  // 6: home, a four-petal crescent over the plateau; the car's first start lies on it.
        CourseShapes::Shape s;
        s.spot = 6;
        s.theme = "home";
        Turtle t({0.0f, 0.0f}, 0.0f);
        for (int i = 0; i < 4; ++i) t.arc(50.0f, 200.0f).arc(50.0f, -110.0f);
        s.line = t.closedLine();
        centreOn(s.line, CityGround::kHomeCentre + glm::vec2(-20.0f, -25.0f));
        int at = 0;
        // Where the crescent's runs begin: west of the first start, on the same road.
        passThrough(s.line, CityGround::kHomeCentre + glm::vec2(-97.0f, -145.0f), &at);
        if (at == static_cast<int>(s.line.size()) - 1) at = 0;
        startAt(s.line, at);
        s.junctions = {0, nearestIndex(s.line, CityGround::kHomeCentre + glm::vec2(200.0f, 0.0f)),
                       nearestIndex(s.line, CityGround::kHomeCentre + glm::vec2(0.0f, 190.0f))};
        s.road = street;
        s.road.name = "Home Crescent";
        all.push_back(s);
    }
    {  // 7: forest, a square of snakes joined by quarter turns through the trees.
        CourseShapes::Shape s;
        s.spot = 7;
        s.theme = "forest";
        Turtle t({0.0f, 0.0f}, 0.0f);
        for (int i = 0; i < 4; ++i) t.snake(70.0f, 30.0f, 1).arc(50.0f, 90.0f);
        s.line = t.closedLine();
        centreOn(s.line, CourseShapes::kForestCentre);
        startAt(s.line, nearestIndex(s.line, CourseShapes::kForestCentre + glm::vec2(-220.0f, 0.0f)));
        s.junctions = {0};
        s.road.kind = RoadKind::Forest;
        s.road.name = "Forest Road";
        s.road.width = 12.0f;
        s.road.smoothing = 30.0f;
        s.nodeSpacingM = 16.0f;
        all.push_back(s);
    }
    {  // 8: bridge, along both banks of the river and over it on two curved bridges.
        CourseShapes::Shape s;
        s.spot = 8;
        s.theme = "bridge";
        Turtle t({0.0f, 0.0f}, 0.0f);
        for (int i = 0; i < 2; ++i) t.snake(70.0f, 30.0f, 3).arc(80.0f, 180.0f);
        s.line = t.closedLine();
        centreOn(s.line, {-50.0f, 575.0f});
        startAt(s.line, nearestIndex(s.line, {-50.0f, 470.0f}));
        s.junctions = {0, nearestIndex(s.line, {-50.0f, 690.0f})};
        s.road = street;
        s.road.kind = RoadKind::Avenue;
        s.road.name = "River Loop";
        s.road.width = 16.0f;
        s.road.lanesForward = 2;
        s.road.lanesBackward = 0;
        s.nodeSpacingM = 16.0f;
        all.push_back(s);
    }
    return all;
}

}  // namespace

const std::vector<CourseShapes::Shape>& CourseShapes::all() {
    static const std::vector<Shape> shapes = makeShapes();
    return shapes;
}

const CourseShapes::Shape& CourseShapes::forSpot(int spot) {
    for (const Shape& s : all()) {
        if (s.spot == spot) return s;
    }
    return all().front();
}

}  // namespace content::city
