// The drift pilot on flat ground, away from the city: a tight circle and an S laid out as course
// nodes 18 m apart, and an open S as nodes 16 m apart, driven through the car's own inputs. Whether the pilot can link a lap into one
// drift shows here without walls, kerbs or traffic in the way.
#include "game/autopilot/DriftPilot.h"
#include "game/autopilot/DriveLine.h"

#include "content/cars/PoliceCars.h"
#include "game/car/CarPhysics.h"
#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct GroundRun {
    float flagShare = 0.0f;  // share of the drive (after the run-up) with the drift flag up
    int banked = 0;          // drifts banked
    int longestPoints = 0;   // the best single drift
    float progress = 0.0f;
};

// Arcs as nodes every ~18 m: a circle of radius r, laps times round (right hand), starting at
// (-r, 0) heading +z; or an S of half-circles along +x, alternating hands.
std::vector<glm::vec3> courseNodes(float r, bool snake, int count) {
    std::vector<glm::vec3> pts;
    const float step = 18.0f / r;
    if (!snake) {
        for (int i = 0; i < count; ++i) {
            const float a = 3.14159265f - step * static_cast<float>(i);
            pts.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        return pts;
    }
    const int perHalf = static_cast<int>(std::round(3.14159265f / step));
    for (int k = 0; pts.size() < static_cast<size_t>(count); ++k) {
        const float cx = 2.0f * r * static_cast<float>(k), side = k % 2 == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < perHalf; ++i) {
            const float a = 3.14159265f * (1.0f - static_cast<float>(i) / static_cast<float>(perHalf));
            pts.push_back({cx + r * std::cos(a), 0.0f, side * r * std::sin(a)});
        }
    }
    return pts;
}

// The open courses' kind of S: after a 30 m run-up heading +z from `start`, arcs of r 70 m turning
// 60 degrees, alternating hands (the first one 30), laid out as nodes every `spacing` m.
std::vector<glm::vec3> openSNodes(const glm::vec3& start, float spacing) {
    std::vector<glm::vec3> fine;
    glm::vec2 p{start.x, start.z};
    float heading = 0.0f, hand = 1.0f;  // heading from +z towards +x
    const auto go = [&](float len, float curvature) {
        for (float s = 0.0f; s < len; s += 0.5f) {
            heading += curvature * 0.5f;
            p += glm::vec2(std::sin(heading), std::cos(heading)) * 0.5f;
            fine.push_back({p.x, 0.0f, p.y});
        }
    };
    go(30.0f, 0.0f);
    for (int k = 0; k < 40; ++k, hand = -hand) go((k == 0 ? 0.5f : 1.0f) * 70.0f * 3.14159265f / 3.0f, hand / 70.0f);
    std::vector<glm::vec3> nodes;
    for (size_t i = 0; i < fine.size(); i += static_cast<size_t>(spacing / 0.5f)) nodes.push_back(fine[i]);
    return nodes;
}

GroundRun drivePilot(const glm::vec3& start, const std::vector<glm::vec3>& nodes, const char* tuning, float seconds) {
    Config = ConfigState{};
    Config.MODE_DRIFT = true;
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    eng.scenes().add("Flat", [start](engine::Scene& s) {
        engine::Object& ground = s.createObject("Ground");
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({3000.0f, 2.0f, 3000.0f}));
        content::buildPoliceCar(s, 1, start + glm::vec3(0.0f, 0.1f, 0.0f), 0.0f);
    });
    eng.scenes().load("Flat");
    eng.frame(1.0 / 60.0);
    auto* v = eng.scene()->findObjectOfType<engine::vehicle::WheeledVehicle>();
    auto* car = eng.scene()->findObjectOfType<CarPhysics>();
    auto* body = eng.scene()->findObjectOfType<engine::physics::RigidBody>();
    GroundRun run;
    if (!v || !car || !body) return run;
    car->InputBreak(0.0f);

    DriftPilot pilot;
    pilot.tuning.override(tuning);
    std::vector<glm::vec3> line{start};
    for (const glm::vec3& p : nodes) line.push_back(p);
    pilot.setLine(DriveLine(line));
    const float dt = 1.0f / 60.0f;
    int flag = 0, steps = 0, lastTotal = 0;
    for (float time = 0.0f; time < seconds; time += dt) {
        PilotView view;
        view.position = v->transform().position();
        view.forward = v->transform().forward();
        view.velocity = body->velocity();
        view.dt = dt;
        view.sliding = v->driftStatus();
        const PilotCommand cmd = pilot.drive(view);
        car->InputSteer(cmd.steer);
        car->InputMotor(cmd.throttle);
        car->InputBreak(cmd.handbrake ? 1.0f : 0.0f);
        eng.frame(dt);
        if (time > 8.0f) {
            ++steps;
            flag += v->driftStatus() ? 1 : 0;
        }
        if (car->driftPointTotal != lastTotal) {
            ++run.banked;
            run.longestPoints = std::max(run.longestPoints, car->driftPointTotal - lastTotal);
            lastTotal = car->driftPointTotal;
        }
    }
    run.longestPoints = std::max(run.longestPoints, static_cast<int>(car->driftPoint));
    run.flagShare = steps ? static_cast<float>(flag) / static_cast<float>(steps) : 0.0f;
    run.progress = pilot.progress();
    Config = ConfigState{};
    return run;
}

TEST(PilotTestGround, LinksALapIntoOneDrift) {
    struct Case {
        const char* name;
        float radius;
        bool snake;
    };
    for (const Case& c : {Case{"circle r34", 34.0f, false}, Case{"S of r45 arcs", 45.0f, true}}) {
        const GroundRun r = drivePilot({-c.radius, 0.0f, -30.0f}, courseNodes(c.radius, c.snake, 200), "", 50.0f);
        // Most of the run one slide, worth what a lap-long drift is worth (the multiplier at 4).
        EXPECT_GT(r.flagShare, 0.85f) << c.name;
        EXPECT_GT(r.longestPoints, 10000) << c.name;
        EXPECT_LE(r.banked, 2) << c.name;
        EXPECT_GT(r.progress, 600.0f) << c.name;
    }
}

TEST(PilotTestGround, FlowsThroughOpenSBendsLaidOutAsCloseNodes) {
    // Settings of the open courses' kind: the steady slide for every bend, flowing through the
    // changes of hands, its swing damped.
    const char* flowing =
        "flow=1,steadyR=200,driftRadius=400,steadySlip=18,steadySlipGain=2.11,holdWide=0.024,holdHead=0.74,"
        "holdBase=0.33,steadyDuty=0.28,steadyDutySlope=3.26,holdDutySpeed=0.13,holdLat=10.6,holdLatOpen=10.6,"
        "steadySwing=1.17,pullMax=5,steadyTop=30,holdTurnBack=0,holdTurnAhead=2,steadyOffLine=15";
    const glm::vec3 start{0.0f, 0.0f, -60.0f};
    const GroundRun run = drivePilot(start, openSNodes(start, 16.0f), flowing, 70.0f);
    // Hands change every 73 m (about 4 s): most of the run slides, in a few long drifts.
    EXPECT_GT(run.flagShare, 0.75f);
    EXPECT_LE(run.banked, 3);
    EXPECT_GT(run.longestPoints, 5000);
    EXPECT_GT(run.progress, 1100.0f);
}

}  // namespace
