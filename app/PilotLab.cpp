/*
 * Scores the autopilot's settings by driving course after course in a bare physics scene.
 * runPilotLab picks the courses and the hardest mission of each, has driveCourse drive it from two
 * starts, and folds points, lap time and crashes into one number. Each drive builds its own engine
 * and resets the global Config, so no drive inherits state from the one before. Results go to
 * stdout as JSON lines, with the total last.
 */
#include "app/PilotLab.h"

#include "content/cars/PoliceCars.h"
#include "content/city/CityLayout.h"
#include "content/city/CourseShapes.h"
#include "content/city/PathShape.h"
#include "game/autopilot/DriftPilot.h"
#include "game/autopilot/DriveLine.h"
#include "game/car/CarPhysics.h"
#include "game/core/Config.h"
#include "game/core/InitMissions.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

// A verge beyond the road's edge that a sliding car may use before it meets what stands there.
constexpr float kVergeM = 3.0f;
// The line runs on past the last node, as in a mission drive.
constexpr float kRunOnM = 60.0f;

// The default values describe a drive that earned nothing and never finished, which scores 0.
struct Drive {
    float points = 0.0f;
    float lapS = 0.0f;  // 0: the lap was not finished
    bool crashed = false;
};

// Distance from p to the course path in the ground plane, searched near the last match.
float offPath(const std::vector<glm::vec3>& path, const glm::vec3& p, std::size_t& near) {
    // Only segments from 20 behind to 40 ahead of the last match are tried: with near at 50,
    // segments 30 to 89. This keeps a course that passes close to itself from matching a distant
    // part of it. near is updated for the next call, so it must belong to one drive and start at
    // 0.
    float best = 1e9f;
    std::size_t at = near;
    const std::size_t from = near > 20 ? near - 20 : 0, to = std::min(path.size() - 1, near + 40);
    for (std::size_t k = from; k < to; ++k) {
        const glm::vec2 a{path[k].x, path[k].z}, b{path[k + 1].x, path[k + 1].z}, q{p.x, p.z};
        const glm::vec2 ab = b - a;
        // t is the foot of the perpendicular, clamped to the segment: from (0,0) to (10,0), the
        // point (4,3) gives t = 0.4 and a distance of 3. The floor of 1e-4 avoids dividing by zero
        // when two path points coincide.
        const float t = std::clamp(glm::dot(ab, q - a) / std::max(1e-4f, glm::dot(ab, ab)), 0.0f, 1.0f);
        const float d = glm::length(q - a - ab * t);
        if (d < best) {
            best = d;
            at = k;
        }
    }
    near = at;
    return best;
}

Drive driveCourse(const content::city::CourseDef& course, const std::string& trial, float limitS, int variant) {
    std::vector<glm::vec3> line{{course.path[0].x, 0.0f, course.path[0].z}};
    for (const auto& n : course.nodes) line.push_back({n.position.x, 0.0f, n.position.z});
    // Extends the last leg straight on, so the pilot still has line ahead at the final node. It
    // needs two points, which the caller ensures by skipping courses without nodes.
    line.push_back(line.back() + glm::normalize(line.back() - line[line.size() - 2]) * kRunOnM);
    glm::vec2 heading = glm::normalize(glm::vec2{course.path[1].x - course.path[0].x, course.path[1].z - course.path[0].z});
    if (variant) {
        // Another start: 1.5 m to the side and turned 3 degrees the other way.
        const glm::vec2 side{heading.y, -heading.x};
        // Moving the line's first point makes the pilot's line begin where the car stands. The
        // crash check still measures from the unshifted course path.
        line[0] += glm::vec3(side.x, 0.0f, side.y) * 1.5f;
        const float a = -0.05f;
        heading = {heading.x * std::cos(a) - heading.y * std::sin(a), heading.x * std::sin(a) + heading.y * std::cos(a)};
    }
    const glm::vec3 start = line.front();
    const float yaw = content::city::PathShape::yawOf(heading);

    Config = ConfigState{};
    Config.MODE_DRIFT = true;
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    eng.scenes().add("Flat", [start, yaw](engine::Scene& s) {
        engine::Object& ground = s.createObject("Ground");
        ground.transform().setPosition({start.x, -1.0f, start.z});
        ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({6000.0f, 2.0f, 6000.0f}));
        content::buildPoliceCar(s, 1, {start.x, 0.1f, start.z}, yaw);
    });
    eng.scenes().load("Flat");
    eng.frame(1.0 / 60.0);
    auto* vehicle = eng.scene()->findObjectOfType<engine::vehicle::WheeledVehicle>();
    auto* car = eng.scene()->findObjectOfType<CarPhysics>();
    auto* body = eng.scene()->findObjectOfType<engine::physics::RigidBody>();
    Drive drive;
    if (!vehicle || !car || !body) return drive;
    car->InputBreak(0.0f);
    // A cap of 0 or less leaves the car its own top speed.
    const float cap = content::city::CourseShapes::forSpot(course.spot).speedCapKmh;
    if (cap > 0.0f) car->SetMaxspeed(cap);

    DriftPilot pilot;
    pilot.tuning.override(trial);
    pilot.setLine(DriveLine(line));
    const float band = course.roadWidth * 0.5f + kVergeM;
    std::size_t near = 0;
    const float dt = 1.0f / 60.0f;
    // Time advances in fixed steps, whatever the wall clock does. The 20 seconds past the limit
    // let a late lap finish, so its points still count at half value.
    for (float time = 0.0f; time < limitS + 20.0f; time += dt) {
        PilotView view;
        view.position = vehicle->transform().position();
        view.forward = vehicle->transform().forward();
        view.velocity = body->velocity();
        view.dt = dt;
        view.sliding = vehicle->driftStatus();
        const PilotCommand cmd = pilot.drive(view);
        car->InputSteer(cmd.steer);
        car->InputMotor(cmd.throttle);
        car->InputBreak(cmd.handbrake ? 1.0f : 0.0f);
        eng.frame(dt);
        // The first second is exempt, and near stays 0 during it because offPath is not called.
        // With a 10 m road the band is 8 m to either side of the path.
        if (time > 1.0f && offPath(course.path, vehicle->transform().position(), near) > band) {
            drive.crashed = true;
            break;
        }
        // The run-on is taken off again, so the lap ends at the last node and not at the end of
        // the extended line.
        if (pilot.progress() >= pilot.line().length() - kRunOnM) {
            drive.lapS = time;
            break;
        }
    }
    drive.points = static_cast<float>(car->driftPointTotal) + car->driftPoint;
    Config = ConfigState{};
    return drive;
}

}  // namespace

int runPilotLab(const std::string& spots, const std::string& trial) {
    const bool all = spots == "all";
    // Refuses 0, 9 and an empty string. A repeated digit changes nothing, since the loop below
    // goes over the courses and only asks whether their digit occurs.
    if (!all && (spots.empty() || spots.find_first_not_of("12345678") != std::string::npos)) {
        std::fprintf(stderr, "vantorra: --pilot-lab wants 'all' or mission spots as digits 1-8 (got '%s')\n", spots.c_str());
        return 2;
    }
    // Every drive builds a bare scene (no HUD, no packaged wheels): its warnings say nothing here.
    engine::setLogLevel(engine::LogLevel::Error);
    // Each course is asked what its hardest mission asks: that mission's points within its time.
    InitMissions::setAllMissions();
    // A copy is needed: driveCourse resets Config, which would empty the list while hardest still
    // points into it.
    const std::vector<OneMission> missions = Config.AllMissions;
    content::city::CityLayout city;
    city.build();
    float score = 0.0f;
    for (const content::city::CourseDef& course : city.courses) {
        if (!all && spots.find(static_cast<char>('0' + course.spot)) == std::string::npos) continue;
        const OneMission* hardest = nullptr;
        for (const OneMission& m : missions) {
            if (m.spotId == course.spot && (!hardest || m.star1 > hardest->star1)) hardest = &m;
        }
        // driveCourse reads the first two path points and at least one node, so a course lacking
        // them is left out and adds nothing to the score.
        if (!hardest || course.path.size() < 2 || course.nodes.empty()) continue;
        // A share of the goal, halved when out of time and cut to 30 % by a crash; the course
        // scores its worse drive and its mean, and a bonus when both make the goal.
        float worst = 10.0f, sum = 0.0f;
        for (int variant = 0; variant < 2; ++variant) {
            const Drive d = driveCourse(course, trial, hardest->opt2, variant);
            // Capped at 1.5, so one lavish drive cannot hide a poor one. A share of 1.2 counts 1.2
            // in time, 0.6 when late or unfinished, and 0.36 after a crash, whatever the time.
            const float share = std::min(d.points / hardest->star1, 1.5f);
            const float s = d.crashed ? 0.3f * share : d.lapS > 0.0f && d.lapS <= hardest->opt2 ? share
                                                                                                : 0.5f * share;
            worst = std::min(worst, s);
            sum += s;
            engine::JsonLine line;
            line.add("event", "pilot_lab_drive").add("spot", course.spot).add("variant", variant).add("mission", hardest->Id).add("points", static_cast<double>(std::round(d.points))).add("goal", hardest->star1).add("lap_s", d.lapS).add("time_limit", hardest->opt2).add("crashed", d.crashed);
            std::printf("%s\n", line.str().c_str());
        }
        // A quarter of the sum is half the mean of the two drives. Drives of 1.0 and 1.2 give 0.5
        // + 0.55 + 0.5, or 1550 points; 0.8 and 1.2 miss the bonus and give 900. Courses are added
        // up, not averaged, so scores compare only between runs over the same spots.
        score += 1000.0f * (0.5f * worst + 0.25f * sum + (worst >= 1.0f ? 0.5f : 0.0f));
    }
    engine::JsonLine line;
    line.add("event", "pilot_lab").add("spots", spots).add("score", static_cast<double>(std::round(score)));
    DriftPilot pilot;
    pilot.tuning.override(trial);
    line.add("tuning", pilot.tuning.describe());
    std::printf("%s\n", line.str().c_str());
    return 0;
}

}  // namespace app
