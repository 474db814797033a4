/*
 * Places the free-view camera once at the start and afterwards only decides whether it draws.
 * onStart passes the environment value to parseView, which falls back to startView when it can
 * make nothing of the text; onLateUpdate compares this camera with the others each frame.
 */
#include "content/world/WorldViewCamera.h"

#include "content/world/CityCache.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace content::world {
namespace {

// Up and behind a pose, looking along its heading.
ViewPose behind(const glm::vec3& p, float yawDeg) {
    // Degrees to radians, with yaw 0 along +z. Yaw 90 looks along +x, so the pose lies 9 back on x
    // and 4 up.
    const float r = yawDeg * 0.01745329f;
    const glm::vec3 fwd(std::sin(r), 0.0f, std::cos(r));
    return {p - fwd * 9.0f + glm::vec3(0.0f, 4.0f, 0.0f), yawDeg, 12.0f};
}

// Borrows the heading of the respawn point nearest the default start; without spots the yaw stays
// 0.
ViewPose startView() {
    const auto& spots = cityLayout().spots;
    const glm::vec3 start = city::kDefaultStart;
    float best = std::numeric_limits<float>::max(), yaw = 0.0f;
    for (const city::MissionSpot& s : spots) {
        const glm::vec3 d = s.ReSpawn.position - start;
        if (const float dist = std::fabs(d.x) + std::fabs(d.z); dist < best) {
            best = dist;
            yaw = s.ReSpawn.yawDeg;
        }
    }
    return behind(start, yaw);
}

}  // namespace

ViewPose WorldViewCamera::parseView(std::string_view text) {
    const std::string s(text);
    if (s.rfind("spot:", 0) == 0) {
        const int id = std::atoi(s.c_str() + 5);
        for (const city::MissionSpot& spot : cityLayout().spots) {
            if (spot.ID == id) return behind(spot.ReSpawn.position, spot.ReSpawn.yawDeg);
        }
        engine::logf(engine::LogLevel::Warning, "view: no spot {}; start view", id);
        return startView();
    }
    // Pitch is preset to 10, so four numbers are enough: "5,2,8,90" is accepted. Reading stops at
    // the first part that is no number.
    float v[5] = {0, 0, 0, 0, 10};
    int n = 0;
    const char* p = s.c_str();
    while (n < 5 && *p) {
        char* end = nullptr;
        v[n] = std::strtof(p, &end);
        if (end == p) break;
        ++n;
        p = *end == ',' ? end + 1 : end;
    }
    if (n >= 4) return {{v[0], v[1], v[2]}, v[3], v[4]};
    if (!s.empty() && s != "start") engine::logf(engine::LogLevel::Warning, "view: cannot read '{}'; start view", s);
    return startView();
}

void WorldViewCamera::onStart() {
    const char* env = std::getenv("VANTORRA_VIEW");
    const ViewPose pose = parseView(env ? env : "");
    transform().setPosition(pose.position);
    transform().setEulerAngles({pose.pitchDeg, pose.yawDeg, 0.0f});
}

void WorldViewCamera::onLateUpdate() {
    auto* own = object().getComponent<engine::render::Camera>();
    if (!own) return;
    bool other = false;
    for (engine::render::Camera* c : scene().findObjectsOfType<engine::render::Camera>()) {
        // Skips itself, cameras that draw into a texture and those of lower depth; at equal depth
        // this camera yields.
        if (&c->object() == &object() || c->targetTexture || c->depth < own->depth) continue;
        other = true;
    }
    if (own->enabled() == other) own->setEnabled(!other);
}

}  // namespace content::world
