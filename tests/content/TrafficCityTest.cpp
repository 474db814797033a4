// Traffic in the city over ten minutes of free ride with the autopilot at the wheel: the spawner
// holds its count, puts cars down only out of view, away from the car and from each other, keeps
// every car on a lane and none stuck for long.
#include "content/Content.h"
#include "game/autopilot/FreeRideAutopilot.h"
#include "game/core/Config.h"
#include "game/world/ManageQuality.h"
#include "game/world/TSSimpleCar.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficAI.h"
#include "engine/traffic/TrafficManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

float flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// How far p lies from the straight way between two points (horizontal).
float offLink(const glm::vec3& p, const std::pair<glm::vec3, glm::vec3>& link) {
    const glm::vec2 a(link.first.x, link.first.z), b(link.second.x, link.second.z), q(p.x, p.z);
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (a + ab * t));
}

TEST(TrafficCity, TenMinutesOfFreeRideKeepTheSpawnersPromises) {
    Config = ConfigState{};
    auto sink = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    ManageQuality::commandLineTraffic = 20;
    {
        engine::Engine eng;
        engine::physics::installPhysics(eng);
        content::registerContent(eng);
        eng.addModule(std::make_unique<FreeRideAutopilot>());
        eng.scenes().load("FreeFlight");
        eng.frame(1.0 / 30.0);
        auto* tm = eng.scene()->findObjectOfType<engine::traffic::TrafficManager>(true);
        ASSERT_NE(tm, nullptr);

        int spawns = 0, inView = 0, tooClose = 0, overlapping = 0;
        tm->onSpawned = [&](engine::traffic::TrafficAI& car) {
            ++spawns;
            const glm::vec3 p = car.transform().position();
            if (tm->inView && tm->inView(p, tm->carRadius)) ++inView;
            if (engine::Object* t = tm->target.get(); t && flat(p, t->transform().position()) < 30.0f) ++tooClose;
            for (const auto& h : tm->cars()) {
                if (h.get() != &car && h->object().activeSelf() && flat(h->transform().position(), p) < 5.0f) ++overlapping;
            }
        };
        // Each lane's end to the start of every lane it leads on to.
        std::vector<std::pair<glm::vec3, glm::vec3>> links;
        for (int l = 0; l < tm->lanes->size(); ++l) {
            const auto& lane = tm->lanes->lane(l);
            for (int n : lane.next) links.emplace_back(lane.points.back(), tm->lanes->lane(n).points.front());
        }
        int samples = 0, short_ = 0, offLane = 0, carSamples = 0;
        float worstStuck = 0.0f;
        const int frames = 10 * 60 * 30;
        for (int f = 1; f <= frames; ++f) {
            eng.frame(1.0 / 30.0);
            if (f % 30 != 0 || f < 20 * 30) continue;
            ++samples;
            if (static_cast<int>(tm->cars().size()) != tm->carCount) ++short_;
            for (const auto& h : tm->cars()) {
                engine::traffic::TrafficAI* ai = h.get();
                if (!ai->object().activeSelf()) continue;  // waiting off the streets for a free spot
                worstStuck = std::max(worstStuck, ai->stuckTime());
                const auto* driver = ai->object().getComponent<TSSimpleCar>();
                if (driver && driver->crashed) continue;
                ++carSamples;
                // On a lane, or crossing between two at a junction or over the plate where two
                // roads meet (a wide road's lanes stop 15 m short of the node on either side).
                const glm::vec3 p = ai->transform().position();
                bool crossing = false;
                for (int j = 0; j < tm->lanes->junctionCount() && !crossing; ++j) {
                    const auto& jn = tm->lanes->junction(j);
                    crossing = flat(p, jn.centre) < jn.radius + 6.0f;
                }
                for (std::size_t k = 0; k < links.size() && !crossing; ++k) crossing = offLink(p, links[k]) < 6.0f;
                if (ai->location().lane < 0 || (!crossing && !tm->lanes->nearest(p, 10.0f))) ++offLane;
            }
        }
        EXPECT_EQ(tm->carCount, 20);
        EXPECT_GT(spawns, 20) << "cars left behind come back ahead";
        EXPECT_EQ(inView, 0) << "of " << spawns << " spawns";
        EXPECT_EQ(tooClose, 0);
        EXPECT_EQ(overlapping, 0);
        EXPECT_LE(short_, samples / 50) << "the count is held (" << samples << " samples)";
        EXPECT_LE(worstStuck, tm->stuckRespawnS + 0.1f);
        // A car that loses its lane (knocked off it, or circling a turn it cannot make) is respawned
        // like a stuck one: rare, and never for long.
        EXPECT_LE(offLane, carSamples / 100) << "of " << carSamples;
        RecordProperty("spawns", spawns);
        RecordProperty("respawns", tm->respawnCount());
    }
    ManageQuality::commandLineTraffic.reset();
    engine::setLogSink(sink);
    Config = ConfigState{};
}

}  // namespace
