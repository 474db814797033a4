#include "engine/traffic/TrafficManager.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Quat.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficAI.h"

#include <glm/geometric.hpp>

namespace engine::traffic {
namespace {
float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

std::uint32_t TrafficManager::nextRandom() {
    if (m_rng == 0) m_rng = seed ? seed : 1;
    // xorshift32: the same sequence on every platform and library.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return m_rng;
}

void TrafficManager::collectObstacles(const TrafficAI* self, std::vector<std::pair<glm::vec3, glm::vec3>>& out) const {
    for (const auto& h : m_cars) {
        TrafficAI* c = h.get();
        if (!c || c == self || !c->isActiveAndEnabled()) continue;
        out.emplace_back(c->transform().position(), c->transform().forward());
    }
    if (Object* t = target.get()) out.emplace_back(t->transform().position(), t->transform().forward());
}

bool TrafficManager::findSpawn(const glm::vec3& around, LaneLocation& out) {
    if (!lanes || lanes->size() == 0) return false;
    for (int attempt = 0; attempt < 40; ++attempt) {
        int lane = static_cast<int>(nextRandom() % static_cast<std::uint32_t>(lanes->size()));
        float len = lanes->length(lane);
        float d = static_cast<float>(nextRandom() % 10000) / 10000.0f * len;
        glm::vec3 p = lanes->pointAt(lane, d);
        float dist = flatDistance(p, around);
        if (dist < spawnMinDistance || dist > spawnMaxDistance) continue;
        bool crowded = false;
        for (const auto& h : m_cars) {
            if (TrafficAI* c = h.get(); c && c->object().activeSelf() &&
                flatDistance(c->transform().position(), p) < minSpacing) {
                crowded = true;
                break;
            }
        }
        if (crowded) continue;
        out = {lane, d, 0.0f};
        return true;
    }
    return false;
}

void TrafficManager::place(TrafficAI& car, const LaneLocation& at) {
    glm::vec3 p = lanes->pointAt(at.lane, at.distance);
    glm::vec3 dir = lanes->directionAt(at.lane, at.distance);
    Object& o = car.object();
    // A respawn is a disable, a move and an enable, so the car's driver resets itself.
    o.setActive(false);
    o.transform().setPosition(p);
    o.transform().setRotation(quat::lookRotation(glm::vec3(dir.x, 0.0f, dir.z)));
    car.attach(this, car.index(), at);
    o.setActive(true);
}

void TrafficManager::onUpdate() {
    Object* t = target.get();
    if (!t || !lanes) return;
    glm::vec3 around = t->transform().position();
    std::erase_if(m_cars, [](const Handle<TrafficAI>& h) { return !h; });

    for (const auto& h : m_cars) {
        TrafficAI* car = h.get();
        float dist = flatDistance(car->transform().position(), around);
        if (dist > despawnDistance) {
            car->setNear(false);
            LaneLocation at;
            if (findSpawn(around, at)) place(*car, at);
            continue;
        }
        car->setNear(dist < nearRange);
    }

    while (static_cast<int>(m_cars.size()) < carCount && !carAssets.empty()) {
        LaneLocation at;
        if (!findSpawn(around, at)) break;  // try again next frame
        const std::string& asset = carAssets[m_nextAsset++ % carAssets.size()];
        Object* o = engine().assets().instantiate(scene(), asset);
        if (!o) {
            logf(LogLevel::Warning, "traffic: car asset '{}' missing; traffic stops spawning", asset);
            carAssets.clear();
            break;
        }
        o->setParent(&object(), false);
        TrafficAI* ai = o->getComponent<TrafficAI>();
        if (!ai) ai = &o->addComponent<TrafficAI>();
        ai->attach(this, static_cast<int>(m_cars.size()), at);
        place(*ai, at);
        m_cars.push_back(ai->handle<TrafficAI>());
    }
}

}  // namespace engine::traffic
