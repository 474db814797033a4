/*
 * Turns the city layout into the scene objects of play: hideable prop groups, mission spots, bonus
 * stars and the start-up object, and registers the eight course sceneries. Prop groups have to be
 * built before the mission spots, which look them up by name and keep their handles. A course is
 * not built with the city: registration only stores a function, which searches the layout when the
 * asset is instantiated. Prop groups and course markers share one path that merges fixed props by
 * material for drawing and by tag for collision, while pushable ones become separate objects.
 */
#include "content/world/WorldMissions.h"

#include "content/assets/Effects.h"

#include "content/world/CityCache.h"
#include "content/world/CoursePaint.h"
#include "content/world/WorldLayers.h"
#include "content/world/WorldRendering.h"

#include "game/core/Layers.h"
#include "game/core/StartUp.h"
#include "game/drive/ManageMission.h"
#include "game/drive/TrackTuto.h"
#include "game/missions/StarsMain.h"
#include "game/missions/StarsOne.h"
#include "game/missions/StartMission.h"
#include "game/missions/TrackNode.h"
#include "game/missions/TrackPath.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/LedSign.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace content::world {
namespace {

using namespace engine::physics;
using city::MeshData;
using engine::render::MeshRenderer;

// Works in world space, so a child gets its layout pose whatever its parent's is, provided the
// parent is posed first; moving the parent later carries the child along.
void setPose(engine::Object& o, const city::Pose& p) {
    o.transform().setPosition(p.position);
    o.transform().setEulerAngles({0.0f, p.yawDeg, 0.0f});
}

engine::Object& poseObject(engine::Scene& scene, engine::Object& parent, const char* name, const city::Pose& p) {
    engine::Object& o = scene.createObject(name, &parent);
    setPose(o, p);
    return o;
}

// Only containers grow heavier with scale, and never drop below their base: scale 0.5 gives 2500,
// scale 2 gives 5000.
float massOf(city::PropKind kind, float scale) {
    switch (kind) {
        case city::PropKind::Cone: return 4.0f;
        case city::PropKind::Container: return 2500.0f * std::max(1.0f, scale);
        case city::PropKind::ParkedCar: return 1200.0f;
        default: return 60.0f;
    }
}

// A prop the car pushes aside ("RigidKine"): its own object with a kinematic body that the car
// physics frees on a hit, drawn from its own mesh so that it can move.
void addPushableProp(engine::Scene& scene, engine::Object& parent, const city::Placement& p, const char* material, int n,
                     std::map<std::tuple<int, float, float, float, float>, engine::render::MeshPtr>& meshes) {
    // The shape is made at the origin without yaw and the object carries the pose instead. That
    // lets the prop turn and move about its own origin, and lets equal props at different places
    // share a mesh.
    city::Placement local = p;
    local.position = glm::vec3(0.0f);
    local.yawDeg = 0.0f;
    MeshData m;
    m.material = material;
    city::CityMeshes::addProp(m, local);
    engine::Object& o = scene.createObject(fmt::format("{}{}", p.tag, n), &parent);
    o.setTag(p.tag);
    o.setLayer(Layers::kSmallScenery);
    o.transform().setPosition(p.position);
    o.transform().setEulerAngles({0.0f, p.yawDeg, 0.0f});
    // Kind, scale and colour make the key; position and yaw are left out because they were zeroed
    // above. The material is not in the key either, so one map must serve a single material, as it
    // does within one addLooseProps call.
    auto& mesh = meshes[{static_cast<int>(p.kind), p.scale, p.colour.x, p.colour.y, p.colour.z}];
    // A new key yields an empty pointer, so the first prop of a look uploads the mesh and later
    // ones reuse it. The vertex data is still made for each prop, as the hull below needs it.
    if (!mesh) mesh = toMesh(m);
    o.addComponent<MeshRenderer>(mesh, cityMaterial(material));
    o.addComponent<Collider>(ColliderDef::convexHull(m.positions));
    auto& body = o.addComponent<RigidBody>();
    body.isKinematic = true;
    body.mass = massOf(p.kind, p.scale);
}

// Renderers and colliders of some props below `parent`: one mesh per material, one collider per
// collision tag, and pushable props one by one. Not static: spots hide these objects during runs.
void addLooseProps(engine::Scene& scene, engine::Object& parent, const std::vector<const city::Placement*>& props,
                   const char* meshMaterial) {
    // Each fixed prop is added to both maps. With no material forced, an untagged tree and an
    // untagged box give two renderers, "tree" and "props", but one shared collider.
    std::map<std::string, MeshData> looks, shapes;
    std::map<std::tuple<int, float, float, float, float>, engine::render::MeshPtr> pushMeshes;
    int pushables = 0;
    for (const city::Placement* p : props) {
        // Pushable props must skip the merging below: a copy left in the merged mesh or collider
        // would stay behind when the prop is knocked away.
        if (p->tag == "RigidKine") {
            addPushableProp(scene, parent, *p, meshMaterial ? meshMaterial : "props", ++pushables, pushMeshes);
            continue;
        }
        const bool tree = p->kind == city::PropKind::Tree || p->kind == city::PropKind::Pine;
        MeshData& m = looks[meshMaterial ? meshMaterial : (tree ? "tree" : "props")];
        // The placement goes in unchanged, so the merged vertices already hold layout positions.
        // The parent therefore has to stay at the origin, or the props would be shifted twice.
        city::CityMeshes::addProp(m, *p);
        city::CityMeshes::addProp(shapes[p->tag], *p);
    }
    for (auto& [material, m] : looks) {
        m.material = material;
        engine::Object& o = scene.createObject(material, &parent);
        o.setLayer(layerOf(material));
        o.addComponent<MeshRenderer>(toMesh(m), cityMaterial(material));
    }
    for (const auto& [tag, m] : shapes) {
        // Props without a tag share the empty key; their object is named "Solid" and tagged
        // "Untagged", while other keys serve as both name and tag.
        engine::Object& o = scene.createObject(tag.empty() ? "Solid" : tag, &parent);
        o.setTag(tag.empty() ? "Untagged" : tag);
        o.setLayer(Layers::kSmallScenery);
        auto tri = std::make_shared<TriangleMesh>();
        tri->vertices = m.positions;
        tri->indices = m.indices;
        o.addComponent<Collider>(ColliderDef::triangleMesh(tri));
    }
}

// The hint of a player's first runs: what a course asks and where it goes, between the drift
// gauge's points and the car, clear of the race panel and the controls. It blocks no touch.
void addHint(engine::Scene& scene, engine::Object& course) {
    engine::Object& o = scene.createObject("TrackTuto", &course);
    auto& canvas = o.addComponent<engine::ui::UiCanvas>();
    canvas.sortingOrder = 4;
    auto& tuto = o.addComponent<TrackTuto>();
    auto& panel = canvas.root().add<engine::ui::UiImage>("HintBack");
    // Both anchors are the same point, so the offsets alone give the size: 400 wide and 64 high.
    // The two text rows take 3 to 33 and 33 to 63 of that height.
    panel.anchorMin = panel.anchorMax = {0.5f, 0.0f};
    panel.offsetMin = {-200.0f, 212.0f};
    panel.offsetMax = {200.0f, 276.0f};
    // The hint's fade drives the elements' opacity to 1: the panel's see-through lives in its picture.
    static const engine::render::TexturePtr shade = engine::render::Texture::fromRgba(1, 1, {0, 0, 0, 140});
    panel.sprite = shade;
    tuto.allR.push_back(&panel);
    // The first line asks the player to drift to the target score before time runs out, the second
    // to follow the arrow above along the route.
    const char* lines[] = {"时间结束前漂移拿到目标点数", "跟着上方的箭头沿路线走"};
    for (int i = 0; i < 2; ++i) {
        auto& t = panel.add<engine::ui::UiText>(i == 0 ? "HintGoal" : "HintWay");
        t.anchorMin = {0.0f, 0.0f};
        t.anchorMax = {1.0f, 0.0f};
        t.offsetMin = {8.0f, 3.0f + 30.0f * static_cast<float>(i)};
        t.offsetMax = {-8.0f, 33.0f + 30.0f * static_cast<float>(i)};
        t.fontSize = i == 0 ? 24.0f : 20.0f;
        t.alignment = engine::ui::TextAnchor::MiddleCenter;
        t.color = i == 0 ? glm::vec4(1.0f, 0.85f, 0.1f, 1.0f) : glm::vec4(1.0f);
        t.text = lines[i];
        tuto.allR.push_back(&t);
    }
    // Invisible until the hint's own fade brings it in.
    for (engine::ui::UiElement* e : tuto.allR) e->color.w = 0.0f;
}

// Builds the whole scenery of one course below a single root, so that it can be removed as one.
// The goal marker and the crash smoke start inactive.
engine::Object& buildCourse(engine::Scene& scene, const city::CourseDef& course, const city::CityLayout& city) {
    engine::Object& root = scene.createObject(course.objectName);
    engine::Object& path = scene.createObject("TrackPath", &root);
    path.addComponent<TrackPath>();
    std::vector<engine::Object*> nodes;
    for (const city::TrackNodeDef& n : course.nodes) {
        engine::Object& o = scene.createObject(n.name, &path);
        o.transform().setPosition(n.position);
        o.transform().setEulerAngles({0.0f, n.yawDeg, 0.0f});
        o.addComponent<TrackNode>().GizmosColor = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
        nodes.push_back(&o);
    }
    // Linking needs a second pass, since a node's successor has no object yet while the first pass
    // creates it. The chain is open: the first node gets no previous and the last no next, even on
    // a course that ends where it began.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto* t = nodes[i]->getComponent<TrackNode>();
        if (i + 1 < nodes.size()) t->nextNode = nodes[i + 1]->handle();
        if (i > 0) t->previousNode = nodes[i - 1]->handle();
    }
    std::vector<const city::Placement*> markers;
    for (const city::Placement& p : course.markers) markers.push_back(&p);
    engine::Object& m = scene.createObject("Markers", &root);
    // Naming the material puts all markers under "marker", trees included; pushable ones still
    // become objects of their own.
    addLooseProps(scene, m, markers, "marker");
    const MeshData paint = CoursePaint::paint(course, city);
    // The paint is empty when the course path has fewer than two points, for instance; no object
    // is made then.
    if (!paint.empty()) {
        engine::Object& p = scene.createObject("Paint", &root);
        p.setLayer(Layers::kSmallScenery);
        p.addComponent<MeshRenderer>(toMesh(paint), cityMaterial(paint.material));
    }
    {
        const MeshData arrow = CoursePaint::goalArrow();
        engine::Object& goal = scene.createObject("GoalMarker", &root);
        goal.setLayer(Layers::kMediumScenery);
        goal.addComponent<MeshRenderer>(toMesh(arrow), cityMaterial(arrow.material));
        goal.setActive(false);  // the run shows it over the node to take next
    }

    engine::Object& sign = poseObject(scene, root, "LedSign", course.LedSign);
    MeshData board;
    board.addBox({0.0f, 0.0f, 0.0f}, {0.08f, 1.6f, 0.08f}, 0.0f, {0.3f, 0.3f, 0.32f, 1.0f});
    board.addBox({0.0f, 3.2f, 0.0f}, {1.6f, 0.6f, 0.12f}, 0.0f, {0.05f, 0.05f, 0.05f, 1.0f});
    board.material = "marker";
    engine::Object& boardObj = scene.createObject("Board", &sign);
    boardObj.transform().setLocalPosition(glm::vec3(0.0f));
    boardObj.setLayer(Layers::kSmallScenery);
    boardObj.addComponent<MeshRenderer>(toMesh(board), cityMaterial("marker"));
    // The dot screen on both faces of the board, one picture shared: the run writes its text.
    auto screenMaterial = engine::render::Material::create();
    screenMaterial->name = "led-screen";
    screenMaterial->lit = false;
    for (float side : {-1.0f, 1.0f}) {
        engine::Object& screen = scene.createObject(side < 0.0f ? "Screen" : "ScreenBack", &sign);
        screen.transform().setLocalPosition({0.0f, 3.2f, 0.07f * side});
        // The second screen is turned half round so that its quad faces away from the first and
        // its text does not read mirrored from behind.
        if (side > 0.0f) screen.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        screen.transform().setLocalScale({3.0f, 0.9f, 1.0f});
        screen.setLayer(Layers::kSmallScenery);
        screen.addComponent<MeshRenderer>(engine::render::Mesh::quad(), screenMaterial);
        // Only one screen carries the LedSign; the other shows the same picture through the
        // material instance they share, so the two must not be given separate materials.
        if (side < 0.0f) {
            auto& led = screen.addComponent<engine::render::LedSign>();
            // Over 3.0 by 0.9 m this makes the dots nearly square, about 31 mm wide and 32 mm
            // high; change the counts together with the scale above.
            led.columns = 96;
            led.rows = 28;  // 3.0 x 0.9 m at the board's proportions
        }
    }

    // The object exists only on courses that define this pose, so a lookup by name can come back
    // empty.
    if (course.hasForceRespawn) poseObject(scene, root, "ForceRespawn", course.ForceRespawn);
    engine::Object& smoke = scene.createObject("CrashedSmokes", &root);
    smoke.transform().setPosition(course.CrashedSmokes);
    auto& e = smoke.addComponent<engine::render::ParticleEmitter>();
    e.rate = 25.0f;
    e.lifetime = 3.0f;
    e.startSpeed = 2.0f;
    e.startSize = 1.5f;
    e.startColor = {0.2f, 0.2f, 0.22f, 0.7f};
    smoke.setActive(false);
    addHint(scene, root);
    return root;
}

}  // namespace

void addPropGroups(engine::Scene& scene, const CityData& data) {
    engine::Object& root = scene.createObject("PropGroups");
    std::map<std::string, std::vector<const city::Placement*>> groups;
    for (const city::Placement& p : data.layout.props) {
        // Props without a group are skipped here. The pointers refer into the layout's own list,
        // which must not change until the groups are built.
        if (!p.group.empty()) groups[p.group].push_back(&p);
    }
    for (const auto& [name, props] : groups) {
        engine::Object& g = scene.createObject(name, &root);
        // Passing no material lets each prop choose between "tree" and "props".
        addLooseProps(scene, g, props, nullptr);
    }
}

// Must run after addPropGroups: the names to hide are resolved to handles once, here, and a group
// created later would not be found. An unknown name is logged and left out, and the spot still
// works with the others.
void addMissionSpots(engine::Scene& scene, const CityData& data) {
    engine::Object& missions = scene.createObject("Missions");
    for (const city::MissionSpot& s : data.layout.spots) {
        engine::Object& o = scene.createObject(fmt::format("StartMission{}", s.ID), &missions);
        // The spot itself stands at its respawn pose, and is posed before its children are created
        // so that their world poses hold.
        setPose(o, s.ReSpawn);
        auto& sm = o.addComponent<StartMission>();
        sm.ID = s.ID;
        sm.Desc = s.theme;
        sm.Speed_M = s.Speed_M;
        sm.CamAngleY = s.CamAngleY;
        sm.ReSpawn = poseObject(scene, o, "ReSpawn", s.ReSpawn).handle();
        sm.SpawnStart = poseObject(scene, o, "SpawnStart", s.SpawnStart).handle();
        for (const std::string& name : s.HideObject_M) {
            if (engine::Object* g = scene.findIncludingInactive(name)) {
                sm.HideObject_M.push_back(g->handle());
            } else {
                engine::logf(engine::LogLevel::Warning, "city: spot {} hides '{}', which is not in the scene", s.ID, name);
            }
        }
    }
    missions.addComponent<ManageMission>().NoFuelObj = kDryTank;
    engine::Object& centre = scene.createObject("CityCenter");
    centre.transform().setPosition(data.layout.cityCenter);
}

MeshData bonusStarShape() {
    MeshData star;
    star.material = "star";
    const glm::vec4 gold{1.0f, 0.85f, 0.1f, 1.0f};
    constexpr float kOuter = 1.1f, kInner = 0.45f, kHalfDepth = 0.18f;
    // The rim alternates tips and notches; both faces bulge to a point at the centre so the
    // star catches the light as it turns instead of reading as a flat cut-out.
    auto rim = [&](int k) {
        // Steps of 36 degrees starting at the top: k = 0 is the tip (0, 1.1), k = 1 the notch at
        // about (0.26, 0.36), and k = 10 comes back to the first tip, which closes the rim.
        float a = glm::pi<float>() * static_cast<float>(k) / 5.0f;
        float r = (k % 2 == 0) ? kOuter : kInner;
        return glm::vec3(r * std::sin(a), r * std::cos(a), 0.0f);
    };
    for (int side = -1; side <= 1; side += 2) {
        const glm::vec3 apex(0.0f, 0.0f, kHalfDepth * static_cast<float>(side));
        for (int k = 0; k < 10; ++k) {
            glm::vec3 p0 = rim(k), p1 = rim(k + 1);
            // Rising k gives an outward normal on the -z face but an inward one on the +z face, so
            // the order is swapped there; this corrects the winding and the cross product
            // together.
            if (side > 0) std::swap(p0, p1);
            glm::vec3 n = glm::normalize(glm::cross(p0 - apex, p1 - apex));
            // Vertices are not shared between triangles, so each facet keeps its own flat normal:
            // 20 triangles, 60 vertices.
            std::uint32_t a = star.addVertex(apex, n, {0.5f, 0.5f}, gold);
            std::uint32_t b = star.addVertex(p0, n, {0.0f, 0.0f}, gold);
            std::uint32_t c = star.addVertex(p1, n, {1.0f, 0.0f}, gold);
            star.addTriangle(a, b, c);
        }
    }
    return star;
}

void addBonusStars(engine::Scene& scene, const CityData& data) {
    engine::Object& main = scene.createObject(StarsMain::kMainStars);
    auto mesh = toMesh(bonusStarShape());
    auto look = engine::render::Material::create({1.0f, 0.85f, 0.15f, 1.0f});
    look->lit = false;
    look->doubleSided = true;
    for (const city::BonusStar& s : data.layout.stars) {
        engine::Object& o = scene.createObject(fmt::format("Star{}", s.ID), &main);
        o.transform().setPosition(s.position);
        o.addComponent<StarsOne>().ID = s.ID;
        // The pick-up sphere reaches well past the star's 1.1 m tips, so a near pass counts; as a
        // trigger it does not stop the car.
        ColliderDef d = ColliderDef::sphere(2.5f);
        d.isTrigger = true;
        o.addComponent<Collider>(std::move(d));
        o.addComponent<MeshRenderer>(mesh, look);
    }
    // Components of the children exist before the parent's: StarsMain collects them when created.
    main.addComponent<StarsMain>().balloonExplode = kStarBurst;
}

// Call this once the ground, controls and cameras are in the scene, since the player's car is made
// from here. The flags are set after the component has been created, so its creation itself cannot
// read them.
void addStartUp(engine::Scene& scene) {
    auto& s = scene.createObject("StartUp").addComponent<StartUp>();
    s.FromInGame = true;
    s.initCAR = true;
    s.forceModeNormalDrift = 2;  // the city is driven with the drift handling
}

void registerCourseAssets(engine::Engine& engine) {
    for (int spot = 1; spot <= 8; ++spot) {
        const std::string name = fmt::format("mission/M{}-prefab", spot);
        // The spot number is captured by value because the function runs long after the loop has
        // ended. The layout is asked for only then, so registering stays cheap.
        engine.assets().add(name, [spot](engine::Scene& scene) -> engine::Object& {
            for (const city::CourseDef& c : cityLayout().courses) {
                if (c.spot == spot) return buildCourse(scene, c, cityLayout());
            }
            engine::logf(engine::LogLevel::Warning, "city: no course at spot {}", spot);
            // The function has to return an object, so a spot without a course yields an empty
            // one, such as "M3-prefab" for spot 3.
            return scene.createObject(fmt::format("M{}-prefab", spot));
        });
    }
}

}  // namespace content::world
