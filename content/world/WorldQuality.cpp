#include "content/world/WorldQuality.h"

#include "content/world/CityCache.h"

#include "game/car/WaterExcept.h"
#include "game/car/WaterTop.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/PauseGui.h"
#include "game/world/DistanceObject.h"
#include "game/world/DistanceObjectMission.h"
#include "game/drive/Fps.h"
#include "game/world/ManageLimit.h"
#include "game/world/ManageObject.h"
#include "game/world/ManageObjectDetail.h"
#include "game/world/ManageQuality.h"
#include "game/world/QualityPick.h"
#include "game/world/RepousseLimite.h"

#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <map>
#include <string>

namespace content::world {

void addWaterAndLimits(engine::Scene& scene, const CityData& data) {
    if (engine::Object* waters = scene.findIncludingInactive("WaterVolumes")) {
        for (engine::Object* v : waters->children()) {
            // The zone first: the water takes the WaterExcept it finds among its children when created.
            if (engine::Object* ex = v->child("WaterExcept")) ex->addComponent<WaterExcept>();
            v->addComponent<WaterTop>();
        }
    }
    engine::Object* limits = scene.findIncludingInactive("Limits");
    if (!limits) return;
    int n = 0;
    for (const city::BoundaryVolume& b : data.layout.boundary) {
        engine::Object* o = limits->child(fmt::format("RepousseLimite{}", ++n));
        if (!o) continue;
        auto& push = o->addComponent<RepousseLimite>();
        push.X = b.X;
        push.Z = b.Z;
        push.force = b.force;
    }
}

namespace {

// Each spot's props: the pushable ones leave the physics world and the picture when the camera is
// far (in free ride only; a run keeps them), the merged looks go with the car's distance.
void markPropGroups(engine::Scene& scene, const CityData& data) {
    engine::Object* groups = scene.findIncludingInactive("PropGroups");
    if (!groups) return;
    std::map<std::string, std::pair<glm::vec3, int>> centres;
    for (const city::Placement& p : data.layout.props) {
        if (p.group.empty()) continue;
        auto& c = centres[p.group];
        c.first += p.position;
        ++c.second;
    }
    engine::Object& details = scene.createObject("PropDetails");
    for (engine::Object* g : groups->children()) {
        auto& detail = scene.createObject(g->name() + "_Detail", &details).addComponent<ManageObjectDetail>();
        if (auto it = centres.find(g->name()); it != centres.end()) {
            detail.transform().setPosition(it->second.first / static_cast<float>(it->second.second));
        }
        for (engine::Object* c : g->children()) {
            if (c->getComponent<engine::physics::RigidBody>())
                c->addComponent<DistanceObjectMission>();
            else if (c->getComponent<engine::render::MeshRenderer>())
                detail.allActive.push_back(c->handle());
        }
    }
}

// Trees and street props, in cells of their own: far from the camera they leave the draw loop.
void markSceneryCells(engine::Scene& scene) {
    engine::Object* city = scene.findIncludingInactive("City");
    if (!city) return;
    for (engine::Object* o : city->children()) {
        const std::string& n = o->name();
        if (n.rfind("tree_", 0) == 0 || n.rfind("props_", 0) == 0) o->addComponent<DistanceObject>();
    }
}

}  // namespace

void addQualityManagement(engine::Scene& scene, const CityData& data) {
    markPropGroups(scene, data);
    markSceneryCells(scene);
    // The wall shows only near the edge; the first pulse hides it while the car is inside.
    if (engine::Object* limits = scene.findIncludingInactive("Limits")) {
        auto& show = limits->addComponent<ManageLimit>();
        if (engine::Object* wall = scene.findIncludingInactive("Limit")) show.limit = wall->handle();
    }
    engine::Object& fps = scene.createObject(ManageQuality::kObjectName);
    auto& quality = fps.addComponent<ManageQuality>();
    fps.addComponent<ManageObject>();
    fps.addComponent<Fps>();
    fps.addComponent<QualityPick>();
    // The pause screen's quality slider applies its level here.
    if (engine::Object* pause = scene.findIncludingInactive(MissionScreens::kPauseBox)) {
        if (auto* gui = pause->getComponent<PauseGui>()) {
            engine::Handle<ManageQuality> q = quality.handle<ManageQuality>();
            gui->links.SetQuality = [q](float level) {
                if (ManageQuality* m = q.get()) m->SetQuality(level);
            };
        }
    }
}

}  // namespace content::world
