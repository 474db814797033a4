// The city scene "FreeFlight" built headless with its real physics world: the named objects the
// game finds, drivable ground under every place a car is put or must reach, the course sceneries,
// trigger volumes, the ground collider against the drawn ground, and a repeatable build.
#include "content/Content.h"
#include "content/TestCar.h"
#include "content/world/CityCache.h"

#include "game/core/StartUp.h"
#include "game/missions/StarsOne.h"
#include "game/missions/StartMission.h"
#include "game/missions/TrackNode.h"
#include "game/missions/TrackPath.h"
#include "game/world/DistanceObject.h"
#include "game/world/DistanceObjectMission.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficManager.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

using content::world::cityData;
using engine::physics::Collider;
using engine::physics::ColliderDef;
using engine::physics::PhysicsWorld;

// These tests are about the world: the player's car, which start-up sets down at the saved
// position, would stand in the way of rays and hashes; it has tests of its own. So has the
// traffic that comes to meet it.
void removePlayer(engine::Engine& eng) {
    if (engine::Object* player = eng.scene()->findIncludingInactive("Player")) {
        eng.scene()->destroy(*player);
        eng.frame(engine::Time::kFixedDt);
    }
    if (engine::Object* traffic = eng.scene()->findIncludingInactive("TrafficCarsContainer")) {
        const std::vector<engine::Object*> cars = traffic->children();
        for (engine::Object* car : cars) eng.scene()->destroy(*car);
        // The lights show the phase of the traffic's clock: the same clock, the same lamps.
        if (auto* m = traffic->getComponent<engine::traffic::TrafficManager>()) m->setClock(0.0);
        eng.frame(engine::Time::kFixedDt);
    }
}

std::unique_ptr<engine::Engine> buildCity() {
    auto eng = std::make_unique<engine::Engine>();
    engine::physics::installPhysics(*eng);
    content::registerContent(*eng);
    eng->scenes().load("FreeFlight");
    eng->frame(engine::Time::kFixedDt);
    removePlayer(*eng);
    return eng;
}

// FNV-1a over what the scene is made of: names, tags, layers, poses, meshes and collider shapes.
struct SceneHash {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    }
    void str(const std::string& s) { bytes(s.data(), s.size()); }
    template <class T>
    void pod(const T& v) { bytes(&v, sizeof v); }
    void object(const engine::Object& o) {
        // The touch controls are laid out and shown at run time, from the screen and the step.
        if (o.name() == "GuiControl") return;
        str(o.name());
        str(o.tag());
        pod(o.layer());
        // Scenery switched by distance shows what the camera saw at the last refresh.
        const bool switched = o.getComponent<DistanceObject>() || o.getComponent<DistanceObjectMission>();
        if (!switched) pod(o.activeSelf());
        // Cameras move once running; the rest of the city stands still.
        if (!o.getComponent<engine::render::Camera>()) pod(o.transform().position());
        if (auto* r = o.getComponent<engine::render::MeshRenderer>(); r && r->mesh) {
            for (const glm::vec3& p : r->mesh->positions) pod(p);
            for (std::uint32_t i : r->mesh->indices) pod(i);
        }
        for (const Collider* c : o.getComponents<Collider>()) {
            pod(c->def.kind);
            pod(c->def.isTrigger);
            if (c->def.mesh) pod(c->def.mesh->triangleCount());
            for (const glm::vec3& p : c->def.points) pod(p);
        }
        for (const engine::Object* child : o.children()) object(*child);
    }
};

std::uint64_t hashOf(engine::Scene& scene) {
    SceneHash h;
    for (const engine::Object* o : scene.roots()) h.object(*o);
    h.pod(scene.objectCount());
    return h.h;
}

// Whatever the car pushes aside is a body of its own, kinematic until hit, drawn where it goes.
void expectPushable(engine::Scene& scene, const std::string& where) {
    // Far from the camera in free ride they are switched off: look at the hidden ones too.
    std::vector<engine::Object*> pushables;
    for (auto* b : scene.findObjectsOfType<engine::physics::RigidBody>(true)) {
        if (b->object().compareTag("RigidKine")) pushables.push_back(&b->object());
    }
    EXPECT_FALSE(pushables.empty()) << where;
    for (engine::Object* o : pushables) {
        auto* body = o->getComponent<engine::physics::RigidBody>();
        ASSERT_NE(body, nullptr) << where << ": " << o->name();
        EXPECT_TRUE(body->isKinematic) << where << ": " << o->name();
        ASSERT_NE(o->getComponent<engine::render::MeshRenderer>(), nullptr) << where << ": " << o->name();
        EXPECT_FALSE(o->isStatic());
    }
}

class FreeFlightSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { eng = buildCity().release(); }
    static void TearDownTestSuite() {
        delete eng;
        eng = nullptr;
    }
    static engine::Scene& scene() { return *eng->scene(); }
    static PhysicsWorld& world() { return *scene().system<PhysicsWorld>(); }
    static engine::Engine* eng;
};
engine::Engine* FreeFlightSceneTest::eng = nullptr;

TEST_F(FreeFlightSceneTest, TheGameFindsItsObjectsByName) {
    ASSERT_EQ(scene().name(), "FreeFlight");
    for (const char* name : {"Missions", "MainStars", "CityCenter", "TrafficCarsContainer", "ViewCamera", "Main Camera", "StartUp",
                             "Terrain", "RoadSurface", "FarScenery", "Limit", "Sun"}) {
        EXPECT_NE(scene().find(name), nullptr) << name;
    }
    EXPECT_TRUE(scene().findIncludingInactive("ViewCamera")->compareTag("MainCamera"));
    auto* start = scene().find("StartUp")->getComponent<StartUp>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->initCAR && start->FromInGame);

    const auto& city = cityData().layout;
    auto spots = scene().find("Missions")->getComponentsInChildren<StartMission>();
    ASSERT_EQ(spots.size(), 8u);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const StartMission& s = *spots[i];
        const auto& def = city.spots[i];
        EXPECT_EQ(s.ID, static_cast<int>(i) + 1);
        ASSERT_TRUE(s.ReSpawn && s.SpawnStart) << "spot " << s.ID;
        EXPECT_LT(glm::length(s.SpawnStart->transform().position() - def.SpawnStart.position), 1e-3f);
        EXPECT_NEAR(s.ReSpawn->transform().forward().x, std::sin(glm::radians(def.ReSpawn.yawDeg)), 1e-3f);
        ASSERT_EQ(s.HideObject_M.size(), def.HideObject_M.size()) << "spot " << s.ID;
        for (std::size_t k = 0; k < s.HideObject_M.size(); ++k) {
            ASSERT_TRUE(s.HideObject_M[k]);
            EXPECT_EQ(s.HideObject_M[k]->name(), def.HideObject_M[k]);
            // What a spot hides must be drawn by its own object: a merged static batch ignores it.
            for (auto* r : s.HideObject_M[k]->getComponentsInChildren<engine::render::MeshRenderer>(true)) {
                EXPECT_FALSE(r->object().isStatic()) << def.HideObject_M[k];
            }
        }
    }

    expectPushable(scene(), "free ride");

    auto stars = scene().find("MainStars")->getComponentsInChildren<StarsOne>();
    ASSERT_EQ(stars.size(), 10u);
    std::set<int> ids;
    for (StarsOne* s : stars) {
        ids.insert(s->ID);
        auto* c = s->object().getComponent<Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->def.isTrigger);
    }
    EXPECT_EQ(ids.size(), 10u);

    auto* traffic = scene().find("TrafficCarsContainer")->getComponent<engine::traffic::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    ASSERT_TRUE(traffic->lanes);
    ASSERT_EQ(traffic->lanes->size(), static_cast<int>(city.roads().lanes().size()));
    for (int i = 0; i < traffic->lanes->size(); ++i) {
        EXPECT_EQ(traffic->lanes->lane(i).next, city.roads().lanes()[static_cast<std::size_t>(i)].next) << "lane " << i;
    }
}

// Every place a car is put, must pass or collects something stands on road or ground: the first
// thing a ray straight down meets is the road surface or the terrain, within 2 m.
TEST_F(FreeFlightSceneTest, EveryPlaceTheCarMustReachIsOverDrivableGround) {
    const auto& city = cityData().layout;
    struct Place {
        std::string name;
        glm::vec3 p;
    };
    std::vector<Place> places{{"default start", content::city::kDefaultStart}};
    for (const auto& s : city.spots) {
        places.push_back({fmt::format("spot {} ReSpawn", s.ID), s.ReSpawn.position});
        places.push_back({fmt::format("spot {} SpawnStart", s.ID), s.SpawnStart.position});
    }
    for (const auto& s : city.stars) places.push_back({fmt::format("star {}", s.ID), s.position});
    const std::size_t freeRide = places.size();
    for (const auto& c : city.courses) {
        for (const auto& n : c.nodes) places.push_back({fmt::format("{} node {}", c.objectName, n.name), n.position});
    }
    ASSERT_GT(places.size(), 60u);
    // Course nodes are checked the way a run sees them: with every spot's hidden scenery away.
    auto spots = scene().find("Missions")->getComponentsInChildren<StartMission>();
    auto hideAll = [&](bool hide) {
        for (StartMission* s : spots)
            for (auto& h : s->HideObject_M) h->setActive(!hide);
        world().sync();
    };
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i == freeRide) hideAll(true);
        const Place& pl = places[i];
        auto hit = world().raycast(pl.p + glm::vec3(0.0f, 2.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 6.0f);
        ASSERT_TRUE(hit.has_value()) << pl.name;
        ASSERT_NE(hit->object, nullptr);
        const std::string& what = hit->object->name();
        EXPECT_TRUE(what == "RoadSurface" || what == "Terrain") << pl.name << " is under " << what;
        EXPECT_LE(std::fabs(hit->point.y - pl.p.y), 2.0f) << pl.name;
    }
    hideAll(false);
}

// The test police car set down where the game puts a car settles on its wheels there: no collider
// is missing, misplaced or in the way.
TEST_F(FreeFlightSceneTest, ACarSetDownAtEveryStartSettlesOnTheRoad) {
    const auto& city = cityData().layout;
    struct Start {
        std::string name;
        content::city::Pose pose;
    };
    std::vector<Start> starts{{"default start", {content::city::kDefaultStart, 0.0f}}};
    for (const auto& s : city.spots) {
        starts.push_back({fmt::format("spot {} ReSpawn", s.ID), s.ReSpawn});
        starts.push_back({fmt::format("spot {} SpawnStart", s.ID), s.SpawnStart});
    }
    // One at a time: some starts lie close together.
    for (const Start& s : starts) {
        engine::Object& car = content::buildTestCar(scene(), s.pose.position + glm::vec3(0, 0.3f, 0), s.pose.yawDeg);
        for (int i = 0; i < 60; ++i) eng->frame(engine::Time::kFixedDt);
        EXPECT_NEAR(car.transform().position().y, s.pose.position.y, 1.0f) << s.name;
        EXPECT_GT(car.transform().up().y, 0.95f) << s.name;
        auto* v = car.getComponent<engine::vehicle::WheeledVehicle>();
        ASSERT_NE(v, nullptr);
        for (const auto& w : v->wheels()) EXPECT_GT(w.compression, 0.0f) << s.name << ": a wheel hangs in the air";
        scene().destroy(car);
        eng->frame(engine::Time::kFixedDt);
    }
}

// The height field's cells must split along the same diagonal as the drawn ground, or the car
// floats over or sinks into every sloped cell.
TEST_F(FreeFlightSceneTest, TheTerrainColliderIsTheDrawnGround) {
    using content::city::CityTerrain;
    const CityTerrain& t = cityData().layout.terrain();
    int compared = 0;
    for (int j = 3; j < CityTerrain::kSamples - 3; j += 7) {
        for (int i = 5; i < CityTerrain::kSamples - 3; i += 11) {
            for (const glm::vec2 f : {glm::vec2(0.8f, 0.15f), glm::vec2(0.15f, 0.8f)}) {
                const glm::vec2 p = CityTerrain::samplePosition(i, j) + f * CityTerrain::kCell;
                const float ha = t.height(i, j), hb = t.height(i + 1, j), hc = t.height(i + 1, j + 1), hd = t.height(i, j + 1);
                // Triangles (a, d, c) and (a, c, b), split along a-c.
                const float expected = f.x >= f.y ? ha + f.x * (hb - ha) + f.y * (hc - hb) : ha + f.y * (hd - ha) + f.x * (hc - hd);
                if (std::fabs((hb - ha) - (hc - hd)) < 0.5f && std::fabs((hd - ha) - (hc - hb)) < 0.5f) continue;  // near-planar cell
                auto hit = world().raycast({p.x, 600.0f, p.y}, {0.0f, -1.0f, 0.0f}, 1200.0f);
                if (!hit || hit->object->name() != "Terrain") continue;
                EXPECT_NEAR(hit->point.y, expected, 0.02f) << "cell " << i << "," << j;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 50);
}

TEST_F(FreeFlightSceneTest, WaterAndBoundaryVolumesAreTriggersWithTheirZones) {
    for (const char* group : {"WaterVolumes", "Limits"}) {
        engine::Object* root = scene().find(group);
        ASSERT_NE(root, nullptr) << group;
        ASSERT_FALSE(root->children().empty()) << group;
        for (Collider* c : root->getComponentsInChildren<Collider>()) EXPECT_TRUE(c->def.isTrigger) << c->object().name();
    }
    std::size_t zones = 0, bridges = 0;
    for (const auto& w : cityData().layout.water) bridges += w.exceptions.size();
    for (engine::Object* v : scene().find("WaterVolumes")->children()) {
        EXPECT_TRUE(v->compareTag("Water"));
        engine::Object* ex = v->child("WaterExcept");
        ASSERT_NE(ex, nullptr) << v->name();
        EXPECT_FALSE(ex->getComponents<Collider>().empty());
        zones += ex->getComponents<Collider>().size();
    }
    EXPECT_GE(zones, bridges);
}

// A body inside a water volume is reported there, and one on any bridge deck over water is inside
// a bridge zone (probes on the default layer: on the car's, one would collect a bonus star).
class TriggerLog : public engine::Component {
public:
    std::set<const engine::Object*> inside;
    void onTriggerEnter(engine::Object& other) override { inside.insert(&other); }
};

TEST_F(FreeFlightSceneTest, WaterVolumesReportBodiesAndEveryBridgeDeckLiesInAZone) {
    std::vector<engine::Object*> probes;
    auto probeAt = [&](const glm::vec3& p) {
        engine::Object& probe = scene().createObject("Probe");
        probe.transform().setPosition(p);
        probe.addComponent<Collider>(ColliderDef::sphere(0.5f));
        probe.addComponent<engine::physics::RigidBody>().useGravity = false;
        probes.push_back(&probe);
        return &probe;
    };
    std::vector<std::pair<engine::Object*, engine::Object*>> volumeProbes;
    std::vector<TriggerLog*> zoneLogs;
    for (engine::Object* v : scene().find("WaterVolumes")->children()) {
        v->addComponent<TriggerLog>();
        zoneLogs.push_back(&v->child("WaterExcept")->addComponent<TriggerLog>());
        const Collider* c = v->getComponent<Collider>();
        glm::vec3 centre(0.0f);
        for (const glm::vec3& p : c->def.points) centre += p;
        volumeProbes.emplace_back(v, probeAt(centre / static_cast<float>(c->def.points.size())));
    }
    std::vector<std::pair<std::string, engine::Object*>> deckProbes;
    for (const auto& e : cityData().layout.roads().edges()) {
        for (std::size_t k = 0; k < e.centre.size(); ++k) {
            if (e.overWater[k]) deckProbes.emplace_back(fmt::format("{} point {}", e.name, k), probeAt(e.centre[k] + glm::vec3(0, 1, 0)));
        }
    }
    ASSERT_FALSE(deckProbes.empty());
    eng->frame(engine::Time::kFixedDt);
    eng->frame(engine::Time::kFixedDt);
    for (const auto& [v, probe] : volumeProbes) EXPECT_TRUE(v->getComponent<TriggerLog>()->inside.count(probe)) << v->name();
    for (const auto& [name, probe] : deckProbes) {
        bool zoned = false;
        for (TriggerLog* z : zoneLogs) zoned = zoned || z->inside.count(probe);
        EXPECT_TRUE(zoned) << name << " is over water outside every bridge zone";
    }
    for (engine::Object* p : probes) scene().destroy(*p);
    for (engine::Object* v : scene().find("WaterVolumes")->children()) {
        scene().destroy(*v->getComponent<TriggerLog>());
        scene().destroy(*v->child("WaterExcept")->getComponent<TriggerLog>());
    }
    eng->frame(engine::Time::kFixedDt);
}

TEST_F(FreeFlightSceneTest, EveryCourseSceneryIsANumberedLinkedPath) {
    for (int spot = 1; spot <= 8; ++spot) {
        const std::string asset = fmt::format("mission/M{}-prefab", spot);
        engine::Object* root = eng->assets().instantiate(scene(), asset);
        ASSERT_NE(root, nullptr) << asset;
        EXPECT_EQ(root->name(), fmt::format("M{}-prefab", spot));
        engine::Object* path = root->findDescendant("TrackPath");
        ASSERT_NE(path, nullptr) << asset;
        ASSERT_NE(path->getComponent<TrackPath>(), nullptr);
        const auto& nodes = path->children();
        ASSERT_GE(nodes.size(), 4u) << asset;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->name(), std::to_string(i + 1)) << asset;
            auto* n = nodes[i]->getComponent<TrackNode>();
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->previousNode.get(), i > 0 ? nodes[i - 1] : nullptr) << asset << " node " << i + 1;
            EXPECT_EQ(n->nextNode.get(), i + 1 < nodes.size() ? nodes[i + 1] : nullptr) << asset << " node " << i + 1;
            // The passing test needs each node to face its next one.
            if (i + 1 < nodes.size()) {
                glm::vec3 d = nodes[i + 1]->transform().position() - nodes[i]->transform().position();
                d.y = 0.0f;
                glm::vec3 f = nodes[i]->transform().forward();
                f.y = 0.0f;
                EXPECT_GT(glm::dot(glm::normalize(d), glm::normalize(f)), 0.99f) << asset << " node " << i + 1;
            }
        }
        // Between consecutive nodes, at a car's height, nothing solid stands (its own markers
        // included) once the spot's scenery is hidden: only the ground may rise into the line.
        StartMission* spotOf = nullptr;
        for (StartMission* sm : scene().find("Missions")->getComponentsInChildren<StartMission>()) {
            if (sm->ID == spot) spotOf = sm;
        }
        ASSERT_NE(spotOf, nullptr);
        for (auto& h : spotOf->HideObject_M) h->setActive(false);
        world().sync();
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            const glm::vec3 a = nodes[i]->transform().position() + glm::vec3(0, 0.8f, 0);
            const glm::vec3 b = nodes[i + 1]->transform().position() + glm::vec3(0, 0.8f, 0);
            auto hit = world().raycast(a, b - a, glm::length(b - a));
            if (!hit) continue;
            const std::string& what = hit->object->name();
            EXPECT_TRUE(what == "RoadSurface" || what == "Terrain")
                << asset << ": " << what << " between nodes " << i + 1 << " and " << i + 2;
        }
        for (auto& h : spotOf->HideObject_M) h->setActive(true);
        expectPushable(scene(), asset);
        for (const char* part : {"LedSign", "CrashedSmokes", "Markers"}) EXPECT_NE(root->findDescendant(part), nullptr) << asset << " " << part;
        EXPECT_FALSE(root->findDescendant("CrashedSmokes")->activeSelf());
        scene().destroy(*root);
        eng->frame(engine::Time::kFixedDt);
    }
}

// The same build makes the same scene, object for object; a background load builds it in stages
// that move its progress.
TEST_F(FreeFlightSceneTest, ABackgroundLoadBuildsTheSameSceneInStages) {
    engine::Engine other;
    engine::physics::installPhysics(other);
    content::registerContent(other);
    auto load = other.scenes().loadAsync("FreeFlight");
    ASSERT_TRUE(load);
    load->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 10 && load->progress() < 0.9f; ++i) {
        other.frame(engine::Time::kFixedDt);
        progress.push_back(load->progress());
    }
    EXPECT_GE(progress.size(), 3u) << "a background load should take several frames";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    load->allowActivation = true;
    for (int i = 0; i < 3 && !load->isDone(); ++i) other.frame(engine::Time::kFixedDt);
    ASSERT_TRUE(load->isDone());
    ASSERT_EQ(other.scene()->name(), "FreeFlight");
    removePlayer(other);
    removePlayer(*eng);
    EXPECT_EQ(other.scene()->objectCount(), scene().objectCount());
    EXPECT_EQ(hashOf(*other.scene()), hashOf(scene()));
}

// The free-view camera gives way to the car's chase camera and comes back when it goes.
TEST_F(FreeFlightSceneTest, TheFreeViewCameraStepsAsideForTheCarsCamera) {
    auto* own = scene().findIncludingInactive("ViewCamera")->getComponent<engine::render::Camera>();
    engine::Object* chase = scene().find("Main Camera");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(chase, nullptr);
    eng->frame(engine::Time::kFixedDt);
    EXPECT_FALSE(own->enabled()) << "the chase camera draws the city";
    chase->setActive(false);
    eng->frame(engine::Time::kFixedDt);
    eng->frame(engine::Time::kFixedDt);
    EXPECT_TRUE(own->enabled());
    chase->setActive(true);
    eng->frame(engine::Time::kFixedDt);
    EXPECT_FALSE(own->enabled());
}

}  // namespace
