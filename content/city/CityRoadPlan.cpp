#include "content/city/CityRoadPlan.h"

#include "content/city/CourseShapes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <map>

namespace content::city {
namespace {

using C = PathShape::Control;

std::vector<glm::vec2> rect(float x0, float x1, float z0, float z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }

// Adds a course's line as road edges split at its junctions; returns the junction node ids.
std::vector<int> addCourseRoad(RoadNetwork& net, const CourseShapes::Shape& s) {
    std::vector<int> j = s.junctions;
    std::sort(j.begin(), j.end());
    std::vector<int> nodes;
    for (int idx : j) nodes.push_back(net.nodeAt(s.line[static_cast<std::size_t>(idx)]));
    auto via = [&](int a, int b) {
        std::vector<C> v;
        for (int i = a + 1; i < b; ++i) v.push_back({s.line[static_cast<std::size_t>(i)], 0.0f});
        return v;
    };
    const int n = static_cast<int>(s.line.size());
    for (std::size_t k = 0; k + 1 < j.size(); ++k) net.addEdge(nodes[k], nodes[k + 1], via(j[k], j[k + 1]), s.road);
    if (s.closed) {
        // Wrap from the last junction through the line's end (== its start) to the first junction.
        std::vector<C> v = via(j.back(), n);
        if (j.front() > 0) v.push_back({s.line[0], 0.0f});
        std::vector<C> head = via(0, j.front());
        v.insert(v.end(), head.begin(), head.end());
        net.addEdge(nodes.back(), nodes.front(), v, s.road);
    }
    // Hand the nodes back in the order the shape lists its junctions.
    std::vector<int> ordered;
    for (int idx : s.junctions) ordered.push_back(nodes[static_cast<std::size_t>(std::find(j.begin(), j.end(), idx) - j.begin())]);
    return ordered;
}

}  // namespace

glm::vec2 CityRoadPlan::summit() {
    const std::vector<glm::vec2>& line = CourseShapes::forSpot(3).line;
    return line.back() + glm::vec2(0.0f, 30.0f);  // the road arrives heading north at its south edge
}

void CityRoadPlan::build(RoadNetwork& net, const CityGround& ground) {
    RoadNetwork::EdgeDef avenue{RoadKind::Avenue, "Avenue", 18.0f, 4.0f, 2, 2, 16.0f, 40.0f};
    RoadNetwork::EdgeDef street{RoadKind::Street, "Street", 12.0f, 3.0f, 1, 1, 12.0f, 40.0f};
    RoadNetwork::EdgeDef ring{RoadKind::Highway, "Ring Road", 16.0f, 0.0f, 2, 2, 22.0f, 60.0f};
    RoadNetwork::EdgeDef country{RoadKind::Street, "Country Road", 12.0f, 0.0f, 1, 1, 18.0f, 50.0f};
    RoadNetwork::EdgeDef dock{RoadKind::Dock, "Dock Road", 18.0f, 0.0f, 2, 2, 14.0f, 30.0f};

    // Downtown grid: avenues at x = -250, x = 150 and z = -50, streets between.
    int grid[5][4];
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 4; ++k) grid[i][k] = net.addNode({kGridX[i], kGridZ[k]});
    }
    auto isAvenueX = [](int i) { return i == 1 || i == 3; };
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k + 1 < 4; ++k) {
            RoadNetwork::EdgeDef d = isAvenueX(i) ? avenue : street;
            d.name = isAvenueX(i) ? "North Avenue" : "Cross Street";
            net.addEdge(grid[i][k], grid[i][k + 1], {}, d);
        }
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i + 1 < 5; ++i) {
            RoadNetwork::EdgeDef d = k == 1 ? avenue : street;
            d.name = k == 1 ? "Harbour Avenue" : "Market Street";
            net.addEdge(grid[i][k], grid[i + 1][k], {}, d);
        }
    }

    // Ring road round the centre, corners of radius 160.
    const int n1 = net.addNode({-250.0f, 800.0f}), n3 = net.addNode({-50.0f, 800.0f}), n2 = net.addNode({150.0f, 800.0f});
    const int e1 = net.addNode({600.0f, -50.0f}), s2 = net.addNode({150.0f, -500.0f}), s1 = net.addNode({-250.0f, -500.0f});
    const int w1 = net.addNode({-700.0f, -50.0f}), w3 = net.addNode({-700.0f, 70.0f}), w2 = net.addNode({-700.0f, 300.0f});
    net.addEdge(n1, n3, {}, ring);
    net.addEdge(n3, n2, {}, ring);
    net.addEdge(n2, e1, {C{{600.0f, 800.0f}, 160.0f}}, ring);
    net.addEdge(e1, s2, {C{{600.0f, -500.0f}, 160.0f}}, ring);
    net.addEdge(s2, s1, {}, ring);
    net.addEdge(s1, w1, {C{{-700.0f, -500.0f}, 160.0f}}, ring);
    net.addEdge(w1, w3, {}, ring);
    net.addEdge(w3, w2, {}, ring);
    net.addEdge(w2, n1, {C{{-700.0f, 800.0f}, 160.0f}}, ring);
    // Avenues out to the ring.
    avenue.name = "North Avenue";
    net.addEdge(grid[1][0], s1, {}, avenue);
    net.addEdge(grid[3][0], s2, {}, avenue);
    avenue.name = "Harbour Avenue";
    net.addEdge(grid[0][1], w1, {}, avenue);
    net.addEdge(grid[4][1], e1, {}, avenue);

    // Paved areas: dock apron (quay height), car park, church square, summit.
    const float apronH = CityGround::kQuayHeight, parkH = CityGround::kCityHeight;
    net.addArea(PlateKind::Apron, "Dock Apron", rect(kApronX0, kApronX1, kApronZ0, kApronZ1), apronH);
    net.addArea(PlateKind::CarPark, "Car Park", rect(kCarParkX0, kCarParkX1, kCarParkZ0, kCarParkZ1), parkH);
    const float churchH = ground.height(kChurchSquare.x, kChurchSquare.y);
    net.addArea(PlateKind::Square, "Church Square",
                rect(kChurchSquare.x - kChurchSquareHalf.x, kChurchSquare.x + kChurchSquareHalf.x,
                     kChurchSquare.y - kChurchSquareHalf.y, kChurchSquare.y + kChurchSquareHalf.y),
                churchH);
    // The summit sits at the height where the mountain road arrives on it.
    const glm::vec2 top = summit(), arrival = CourseShapes::forSpot(3).line.back();
    net.addArea(PlateKind::Square, "Summit", rect(top.x - 40.0f, top.x + 40.0f, arrival.y, arrival.y + 60.0f),
                ground.height(arrival.x, arrival.y));
    dock.name = "Dock Road";
    const int apronGate = net.addNode({kApronX0, -50.0f}, apronH, false);
    net.addEdge(e1, apronGate, {}, dock);
    const int parkGate = net.addNode({350.0f, kCarParkZ1}, parkH, false);
    street.name = "Car Park Lane";
    net.addEdge(grid[4][0], parkGate, {}, street);

    // The courses' own roads, then the roads that join them to the rest.
    std::map<int, std::vector<int>> joins;
    for (const CourseShapes::Shape& s : CourseShapes::all()) {
        if (!s.onArea) joins[s.spot] = addCourseRoad(net, s);
    }
    // Speedway: west sweeper to the home plateau, return road north to the ring.
    country.name = "Hill Road";
    net.addEdge(joins[6][1], joins[2][0], {C{{-660.0f, -1060.0f}, 120.0f}}, country);
    country.name = "South Road";
    net.addEdge(joins[2][1], s2, {C{{180.0f, -800.0f}, 100.0f}}, country);
    // Home to the church loop through the old town.
    country.name = "Old Town Road";
    net.addEdge(joins[6][2], joins[5][0], {C{{-960.0f, -520.0f}, 120.0f}, C{{-930.0f, -300.0f}, 120.0f}}, country);
    street.name = "Church Street";
    net.addEdge(joins[5][1], w3, {}, street);
    // Mountain road: up from the ring's west side, over the river, to the foot of the zig-zag.
    RoadNetwork::EdgeDef foot = country;
    foot.kind = RoadKind::Mountain;
    foot.name = "Mountain Road";
    net.addEdge(w2, joins[3][0],
                {C{{-990.0f, 330.0f}, 60.0f}, C{{-900.0f, 560.0f}, 80.0f}, C{{-860.0f, 720.0f}, 60.0f},
                 C{{-720.0f, 805.0f}, 40.0f}, C{{-720.0f, 895.0f}, 30.0f}},
                foot);
    // River loop to downtown and to the ring.
    street.name = "Bridge Street";
    net.addEdge(grid[2][3], joins[8][0], {}, street);
    net.addEdge(joins[8][1], n3, {}, street);
    // Forest road from the ring's north side.
    country.name = "Forest Lane";
    net.addEdge(n2, joins[7][0], {C{{200.0f, 895.0f}, 120.0f}}, country);

    net.finalize([&](float x, float z) { return ground.height(x, z); },
                 [&](float x, float z) { return ground.isWater(x, z); });
}

}  // namespace content::city
