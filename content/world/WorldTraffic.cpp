/*
 * Turns the city's road layout into a lane graph and fills a scene with the traffic that drives on
 * it. cityLanes adds the lanes first and then the links, side lanes and junctions, because those
 * refer to the ids that addLane returned. addTraffic makes that graph once, hands it to the
 * traffic manager together with two tests (in view, blocked from above), and then walks the
 * junctions with lights to place signal heads through addSignal. Each head finds its state through
 * a handle to the manager plus a junction and group number.
 */
#include "content/world/WorldTraffic.h"

#include "content/cars/TrafficCars.h"
#include "content/world/CityCache.h"
#include "content/world/WorldLayers.h"
#include "game/core/Layers.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/LaneGraph.h"
#include "engine/traffic/TrafficLightLamp.h"
#include "engine/traffic/TrafficManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>
#include <utility>

namespace content::world {
namespace {

using engine::render::Material;
using engine::render::MaterialPtr;
using engine::render::Mesh;
using engine::render::MeshRenderer;

// Adds the x and z offsets and ignores height: offsets of 3 and 4 give 7, not 5. A limit on this
// distance therefore encloses a diamond on the ground, not a circle.
float distanceFast(const glm::vec3& a, const glm::vec3& b) { return std::fabs(a.x - b.x) + std::fabs(a.z - b.z); }

// The right-hand matrix applies first, so the cube is scaled about its own origin and then moved;
// the other order would multiply the centre by the size as well.
void box(Mesh& m, const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour) {
    m.append(*Mesh::cube(), glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), size), colour);
}

// Lighting is off so that a lamp keeps its colour whatever the sun does.
MaterialPtr unlit(const glm::vec4& c) {
    auto m = Material::create(c);
    m->lit = false;
    return m;
}

// One signal head on its pole, at the right kerb where an approach stops, facing the drivers.
void addSignal(engine::Scene& scene, engine::Object& parent, engine::traffic::TrafficManager& mgr, int junction, int group,
               const glm::vec3& foot, const glm::vec3& towardsDrivers) {
    // Built at the first signal and shared by all later ones. Local +z is the front: the housing
    // and the three lens plates are shifted that way, and addSignal turns that side to the
    // drivers.
    static const auto poleMesh = [] {
        auto m = Mesh::create();
        box(*m, {0.0f, 1.8f, 0.0f}, {0.16f, 3.6f, 0.16f}, {0.25f, 0.27f, 0.28f, 1});
        box(*m, {0.0f, 3.15f, 0.12f}, {0.42f, 1.2f, 0.3f}, {0.08f, 0.08f, 0.08f, 1});  // housing
        // Dark plates at the same heights as the lamps below; they are what shows while a lamp
        // object is inactive.
        for (float y : {3.52f, 3.15f, 2.78f}) box(*m, {0.0f, y, 0.28f}, {0.28f, 0.28f, 0.02f}, {0.16f, 0.16f, 0.15f, 1});
        m->markChanged();
        return m;
    }();
    // The boxes carry their colours in the vertices, so one material serves pole, housing and
    // plates.
    static const MaterialPtr poleMat = [] {
        auto m = Material::create();
        m->vertexColor = true;
        return m;
    }();
    static const MaterialPtr red = unlit({1.0f, 0.1f, 0.06f, 1}), amber = unlit({1.0f, 0.66f, 0.05f, 1}),
                             green = unlit({0.1f, 1.0f, 0.35f, 1});
    engine::Object& pole = scene.createObject("TrafficLight", &parent);
    pole.setLayer(Layers::kSmallScenery);
    pole.transform().setPosition(foot);
    // The height part is dropped so that the pole stays upright where the lane climbs or falls.
    pole.transform().setRotation(engine::quat::lookRotation(glm::vec3(towardsDrivers.x, 0.0f, towardsDrivers.z)));
    pole.addComponent<MeshRenderer>(poleMesh, poleMat);
    // A lamp sits just in front of its plate (z 0.3 against 0.28) and starts inactive, so a new
    // signal is dark until its lamps are switched on.
    auto lamp = [&](const char* name, float y, const MaterialPtr& mat) {
        engine::Object& o = scene.createObject(name, &pole);
        o.setLayer(Layers::kSmallScenery);
        o.transform().setLocalPosition({0.0f, y, 0.3f});
        o.transform().setLocalScale({0.26f, 0.26f, 0.03f});
        o.addComponent<MeshRenderer>(Mesh::cube(), mat);
        o.setActive(false);
        return o.handle();
    };
    auto& head = pole.addComponent<engine::traffic::TrafficLightLamp>();
    head.manager = mgr.handle<engine::traffic::TrafficManager>();
    head.junction = junction;
    head.group = group;
    head.red = lamp("Red", 3.52f, red);
    head.amber = lamp("Amber", 3.15f, amber);
    head.green = lamp("Green", 2.78f, green);
}

}  // namespace

std::shared_ptr<const engine::traffic::LaneGraph> cityLanes(const CityData& data) {
    auto g = std::make_shared<engine::traffic::LaneGraph>();
    const auto& roads = data.layout.roads();
    const auto& lanes = roads.lanes();
    std::vector<int> index(lanes.size(), -1);
    // All lanes go in before any link, since a next list may name a lane further down. addTraffic
    // later uses graph ids to index the city's own lane list, so both numberings must stay the
    // same.
    for (std::size_t i = 0; i < lanes.size(); ++i) index[i] = g->addLane(lanes[i].points, lanes[i].speedLimit);
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        for (int n : lanes[i].next) {
            // A successor outside the list, or a lane without a valid id at either end, is left
            // out instead of being connected.
            if (index[i] >= 0 && n >= 0 && static_cast<std::size_t>(n) < lanes.size() && index[static_cast<std::size_t>(n)] >= 0) {
                g->connect(index[i], index[static_cast<std::size_t>(n)]);
            }
        }
    }
    // Lanes of one road running the same way: a car may pull out onto the other.
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        // Starting at i + 1 hands over each pair once and never pairs a lane with itself.
        for (std::size_t j = i + 1; j < lanes.size(); ++j) {
            if (lanes[i].edge == lanes[j].edge && lanes[i].forward == lanes[j].forward) g->setSide(index[i], index[j]);
        }
    }
    // Crossings of three roads or more are junctions; downtown ones have lights.
    std::map<int, std::vector<int>> arriving;
    const auto& edges = roads.edges();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (index[i] < 0) continue;
        const auto& e = edges[static_cast<std::size_t>(lanes[i].edge)];
        // Files each lane under the node where it ends. On an edge from node 4 to node 9, a
        // forward lane arrives at 9 and a backward one at 4.
        arriving[lanes[i].forward ? e.to : e.from].push_back(index[i]);
    }
    for (const auto& node : roads.nodes()) {
        // Bends and dead ends join fewer than three roads and get no junction, nor does a node
        // where no lane arrives.
        if (node.edges.size() < 3) continue;
        auto it = arriving.find(node.id);
        if (it == arriving.end()) continue;
        // Offsets of 400 and 250 add up to 650 and get lights; 400 and 400 add up to 800 and get
        // none.
        const bool lights = distanceFast(node.position, data.layout.cityCenter) <= kDowntownRadius;
        g->addJunction(node.position, std::max(6.0f, node.trim), it->second, lights);
    }
    return g;
}

void addTraffic(engine::Scene& scene, const CityData& data) {
    engine::Object& traffic = scene.createObject("Traffic");
    engine::Object& container = scene.createObject("TrafficCarsContainer", &traffic);
    auto& tm = container.addComponent<engine::traffic::TrafficManager>();
    // Filled from the data of the first call and reused by every later one, so each call must
    // describe the same city.
    static const std::shared_ptr<const engine::traffic::LaneGraph> lanes = cityLanes(data);
    tm.lanes = lanes;
    tm.carAssets = trafficCarAssets();
    tm.targetTag = "Player";
    engine::Scene* s = &scene;
    // Held through a shared pointer so that copies of the test share one found camera, and so that
    // the lambda can fill it in without being mutable.
    auto camera = std::make_shared<engine::Handle<engine::render::Camera>>();
    tm.inView = [s, camera](const glm::vec3& p, float radius) {
        // The camera is looked up by name on first use, and again once the handle no longer leads
        // to one. Until it is found, nothing counts as in view.
        if (!*camera) {
            if (engine::Object* o = s->findIncludingInactive("Main Camera")) {
                if (auto* c = o->getComponent<engine::render::Camera>()) *camera = c->handle<engine::render::Camera>();
            }
        }
        const engine::render::Camera* c = camera->get();
        if (!c) return false;
        // A wide screen's aspect: a car just off a narrower one's edge is still counted as seen.
        const engine::render::Frustum f(c->projectionMatrix(2.0f) * c->viewMatrix());
        return f.intersectsSphere(p, radius);
    };
    // Drops a sphere from 60 above the point down to it, against large scenery alone. A hit
    // anywhere on the way counts, so a spot beneath a roof is blocked too. Without a physics world
    // nothing is blocked.
    tm.blocked = [s](const glm::vec3& p, float radius) {
        auto* world = s->system<engine::physics::PhysicsWorld>();
        if (!world) return false;
        engine::physics::CastQuery q;
        q.origin = p + glm::vec3(0.0f, 60.0f, 0.0f);
        q.direction = {0.0f, -1.0f, 0.0f};
        q.maxDistance = 60.0f;
        q.layerMask = Layers::bit(Layers::kLargeScenery);
        return world->sphereCast(q, radius).has_value();
    };

    // Signal heads at every approach of every junction with lights: one per road and direction.
    engine::Object& signals = scene.createObject("TrafficLights", &traffic);
    const auto& cityLaneList = data.layout.roads().lanes();
    int heads = 0;
    for (int j = 0; j < lanes->junctionCount(); ++j) {
        const auto& junction = lanes->junction(j);
        if (!junction.signalled) continue;
        std::map<std::pair<int, bool>, int> outer;  // road and way -> its lane nearest the kerb
        for (int a : junction.approaches) {
            const auto& cl = cityLaneList[static_cast<std::size_t>(a)];
            auto key = std::make_pair(cl.edge, cl.forward);
            auto it = outer.find(key);
            const glm::vec3 end = lanes->pointAt(a, lanes->length(a));
            const glm::vec3 dir = lanes->directionAt(a, lanes->length(a));
            // The driver's right on the ground plane: heading (0, 0, 1) gives (1, 0, 0).
            const glm::vec3 right(dir.z, 0.0f, -dir.x);
            if (it == outer.end()) {
                outer[key] = a;
            } else {
                const glm::vec3 other = lanes->pointAt(it->second, lanes->length(it->second));
                // Keeps the lane that ends furthest right, in whatever order they come. Heading +z
                // with ends at x = 2 and x = 5.5, the second scores 3.5 and replaces the first.
                if (glm::dot(end - other, right) > 0.0f) it->second = a;
            }
        }
        for (const auto& [key, a] : outer) {
            const glm::vec3 end = lanes->pointAt(a, lanes->length(a));
            const glm::vec3 dir = lanes->directionAt(a, lanes->length(a));
            const glm::vec3 right(dir.z, 0.0f, -dir.x);
            const float laneWidth = cityLaneList[static_cast<std::size_t>(a)].width;
            // Half a lane out from the lane's end, then 1.2 more: a lane 3.5 wide puts the pole
            // 2.95 to the right. The reversed direction faces it towards arriving cars.
            addSignal(scene, signals, tm, j, lanes->lane(a).signalGroup, end + right * (laneWidth * 0.5f + 1.2f), -dir);
            ++heads;
        }
    }
    engine::logf(engine::LogLevel::Debug, "traffic: {} lanes, {} junctions, {} signal heads", lanes->size(),
                 lanes->junctionCount(), heads);
}

}  // namespace content::world
