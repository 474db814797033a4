/*
 * Turns one quality level into concrete distances, counts and switches, and pushes them to the
 * car, sun, trees, ground, cameras and traffic. onCreate resets the level tables and finds the
 * scene references, onStart picks the first level from Config.Quality, and SetQuality fills the
 * current-value fields before the apply methods read them. onUpdate then runs on its own clock: it
 * raises and lowers the shared refresh flag and changes the traffic count when the car crosses the
 * city's edge.
 */
#include "game/world/ManageQuality.h"

#include "game/car/MyPlayerManager.h"
#include "game/core/Config.h"
#include "game/core/Layers.h"
#include "game/core/Utils.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NearForms.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficManager.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// The factor is clamped, so a level outside 0 to 1 gives an end of the range. For (400, 900) a
// level of 0.5 gives 650.
float lerpRange(const glm::vec2& r, float i) { return r.x + (r.y - r.x) * engine::mathf::clamp01(i); }

}  // namespace

void ManageQuality::onCreate() {
    Config.refreshObjectQualityTime = refreshObjectQualityHZ;  // the first frame fires a pulse
    // The levels are the game's, not the scene's: whatever a scene put here is replaced.
    const ManageQuality defaults;
    // Only the level tables are copied from the fresh instance; refreshObjectQualityHZ, citySize
    // and glassReflection keep what the scene gave them. A new table needs its own line here, or
    // scene data will override it.
    PixelError_C = defaults.PixelError_C;
    BaseMapDistance_C = defaults.BaseMapDistance_C;
    TreeDistance_C = defaults.TreeDistance_C;
    TreeBillboard_C = defaults.TreeBillboard_C;
    TreeFadeBillboard_C = defaults.TreeFadeBillboard_C;
    GrassDistance_C = defaults.GrassDistance_C;
    ObjectDistance_C = defaults.ObjectDistance_C;
    CameraDistance_C = defaults.CameraDistance_C;
    CameraCullingSmall_C = defaults.CameraCullingSmall_C;
    CameraCullingMedium_C = defaults.CameraCullingMedium_C;
    CameraCullingLarge_C = defaults.CameraCullingLarge_C;
    TrafficCity_C = defaults.TrafficCity_C;
    TrafficCountry_C = defaults.TrafficCountry_C;
    TrafficNear_C = defaults.TrafficNear_C;
    ShadowMapSize_C = defaults.ShadowMapSize_C;
    ShadowRadius_C = defaults.ShadowRadius_C;
    ShadowSoftness_C = defaults.ShadowSoftness_C;
    ShadowCasterForm_C = defaults.ShadowCasterForm_C;
    AntiAliasing_C = defaults.AntiAliasing_C;
    RenderScale_C = defaults.RenderScale_C;
    Anisotropic = false;

    engine::Scene& s = scene();
    if (!mainCamera) {
        if (engine::Object* o = s.findIncludingInactive(kMainCamera)) {
            if (auto* c = o->getComponent<engine::render::Camera>()) mainCamera = c->handle<engine::render::Camera>();
        }
    }
    if (otherCameras.empty()) {
        for (engine::Object* o : s.findAllWithTag("MainCamera")) {
            auto* c = o->getComponent<engine::render::Camera>();
            // The main camera can carry the same tag, so it is left out here to keep it from being
            // listed twice.
            if (c && c != mainCamera.get()) otherCameras.push_back(c->handle<engine::render::Camera>());
        }
    }
    if (allTerrain.empty()) {
        for (engine::render::MeshRenderer* r : s.findObjectsOfType<engine::render::MeshRenderer>(true))
            if (r->bandFromBounds && r->banded()) allTerrain.push_back(r->handle<engine::render::MeshRenderer>());
    }
    if (!traffic) {
        if (auto* t = s.findObjectOfType<engine::traffic::TrafficManager>(true)) traffic = t->handle<engine::traffic::TrafficManager>();
    }
    if (engine::Object* centre = s.findIncludingInactive(kCityCenter)) {
        cityCenter = centre->transform().position();
    } else {
        engine::log(engine::LogLevel::Warning, "quality: no \"CityCenter\" in the scene; the city check uses the origin");
    }
}

void ManageQuality::onStart() {
    if (commandLineQuality) {
        // The override goes into Config, not just into the call below, because the triples are
        // picked by Config.Quality rather than by SetQuality's argument.
        Config.Quality = *commandLineQuality;
        commandLineQuality.reset();
    }
    // A stored level outside -1 to 1 matches no branch, so no level is applied at start.
    if (Config.Quality == -1)
        SetQuality(0.0f);
    else if (Config.Quality == 0)
        SetQuality(0.5f);
    else if (Config.Quality == 1)
        SetQuality(1.0f);
}

// Two selectors work side by side: Config.Quality picks from the triples, while i drives the tree
// ranges, the car's interior and glass, and the vertex lighting. A caller that changes level must
// therefore set Config.Quality first and pass the matching i, or the two halves come from
// different levels.
void ManageQuality::SetQuality(float i) {
    if (Config.DEBUG) Utils::Log(engine(), fmt::format("QUALITY : {}", i));
    PixelError = Utils::QualityToV3(PixelError_C);
    BaseMapDistance = Utils::QualityToV3(BaseMapDistance_C);
    TreeDistance = lerpRange(TreeDistance_C, i);
    TreeBillboard = lerpRange(TreeBillboard_C, i);
    TreeFadeBillboard = lerpRange(TreeFadeBillboard_C, i);
    GrassDistance = Utils::QualityToV3(GrassDistance_C);
    ObjectDistance = Utils::QualityToV3(ObjectDistance_C);
    CameraDistance = Utils::QualityToV3(CameraDistance_C);
    CameraCullingSmall = Utils::QualityToV3(CameraCullingSmall_C);
    CameraCullingMedium = Utils::QualityToV3(CameraCullingMedium_C);
    CameraCullingLarge = Utils::QualityToV3(CameraCullingLarge_C);
    ShadowMapSize = static_cast<int>(std::lround(Utils::QualityToV3(ShadowMapSize_C)));
    ShadowRadius = Utils::QualityToV3(ShadowRadius_C);
    ShadowSoftness = Utils::QualityToV3(ShadowSoftness_C);
    ShadowCasterForm = Utils::QualityToV3(ShadowCasterForm_C);
    AntiAliasing = static_cast<int>(std::lround(Utils::QualityToV3(AntiAliasing_C)));
    RenderScale = Utils::QualityToV3(RenderScale_C);

    applyCar(i);
    applyLight();
    // The trees turn to cards past the billboard distance, the two forms crossing over its fade.
    for (engine::render::NearForms* f : scene().findObjectsOfType<engine::render::NearForms>(true)) {
        f->fadeStart = TreeBillboard;
        f->fadeLength = TreeFadeBillboard;
    }
    // Each ground tile is its coarse form past the base-map distance. Our coarse form has one
    // grid, so the pixel error is kept for the record only.
    for (auto& h : allTerrain) {
        engine::render::MeshRenderer* r = h.get();
        if (!r) continue;
        // A bound of zero is left at zero, so only an end already in use moves, and the near and
        // far forms meet at the same distance.
        if (r->drawTo > 0.0f) r->drawTo = BaseMapDistance;
        if (r->drawFrom > 0.0f) r->drawFrom = BaseMapDistance;
    }
    // The scenery switchers read this from Config, so the new range takes effect at their next
    // pulse.
    Config.ObjectDistance = ObjectDistance;

    // The sky box follows the far clip: a CameraDistance of 800 gives g of about 520 and an x
    // scale of about 416.
    const float g = 0.92f * CameraDistance / std::sqrt(2.0f);
    SkyboxScale = {0.8f * g, g, g};
    if (engine::Object* sky = SkyboxCube.get()) sky->transform().setLocalScale(SkyboxScale);
    // True for exactly 0, the value onStart passes for the low level; a slightly higher value
    // turns it off. It must be set before applyCameras, which copies it to the cameras.
    perVertexLighting = i == 0.0f;
    Anisotropic = false;
    applyCameras();

    if (auto* t = traffic.get()) {
        t->carCount = commandLineTraffic ? *commandLineTraffic : static_cast<int>(std::lround(Utils::QualityToV3(TrafficCity_C)));
        t->nearRange = Utils::QualityToV3(TrafficNear_C);
    }
}

// The interior needs a level above 0.5, so at exactly 0.5 it is hidden and the glass is plain. A
// car without that interior object keeps reflective glass at every level, and without a player
// only the glass already held is updated.
void ManageQuality::applyCar(float i) {
    MyPlayerManager* player = Config.MyPlayer.get();
    engine::Object* interior = player ? player->object().findDescendant(kInterior) : nullptr;
    if (!GlassCar && player) {
        if (engine::Object* cabin = player->object().findDescendant("Cabin")) {
            if (auto* r = cabin->getComponent<engine::render::MeshRenderer>()) GlassCar = r->material;
        }
    }
    glassReflective = true;
    if (interior) {
        interior->setActive(i > 0.5f);
        glassReflective = i > 0.5f;
    }
    if (GlassCar) GlassCar->reflectionStrength = glassReflective ? glassReflection : 0.0f;
}

std::array<float, 32> ManageQuality::cullTable() const {
    // The empty braces zero the whole table, so layers not assigned below stay at 0.
    std::array<float, 32> t{};
    t[Layers::kSmallScenery] = CameraCullingSmall;
    t[Layers::kMediumScenery] = CameraCullingMedium;
    t[Layers::kLargeScenery] = CameraCullingLarge;
    // The trees stand on a layer of their own, out to the level's tree distance (and, cell by
    // cell, no farther than the scenery distance).
    t[Layers::kTrees] = TreeDistance;
    return t;
}

void ManageQuality::applyCameras() {
    std::vector<engine::render::Camera*> cams;
    if (auto* c = mainCamera.get()) cams.push_back(c);
    for (auto& h : otherCameras) {
        if (auto* c = h.get()) cams.push_back(c);
    }
    // Our renderer culls by distance from the camera already (spherical).
    for (engine::render::Camera* c : cams) {
        c->farClip = CameraDistance;
        c->layerCullDistances = cullTable();
        c->antiAliasing = AntiAliasing;
        c->renderScale = RenderScale;
        c->perVertexLighting = perVertexLighting;
    }
    // The haze must be complete a little past the far clip, or the view ends in a hard edge.
    if (auto* light = scene().findObjectOfType<engine::render::SceneLighting>(true)) {
        // For a CameraDistance of 800 the haze ends at 1000 and starts no farther than 500; a
        // start that is already nearer is kept.
        light->def.fogEnd = CameraDistance * 1.25f;
        light->def.fogStart = std::min(light->def.fogStart, light->def.fogEnd * 0.5f);
    }
}

void ManageQuality::applyLight() {
    auto* light = scene().findObjectOfType<engine::render::SceneLighting>(true);
    if (!light) return;
    engine::render::ShadowDef& shadows = light->def.shadows;
    // A zero in either the map size or the radius turns the shadows off, as the low level's table
    // does. The other shadow settings are then left as they were.
    shadows.enabled = ShadowMapSize > 0 && ShadowRadius > 0.0f;
    if (shadows.enabled) {
        shadows.mapSize = ShadowMapSize;
        shadows.radius = ShadowRadius;
        shadows.softness = ShadowSoftness;
        shadows.casterFormDistance = ShadowCasterForm;
    }
    if (MyPlayerManager* player = Config.MyPlayer.get()) light->shadowFocus = player->object().handle();
}

void ManageQuality::setTrafficCount(int n) {
    if (auto* t = traffic.get()) t->carCount = commandLineTraffic ? *commandLineTraffic : n;
}

// The flag is raised in one update and lowered in the next, so a component updated once a frame
// sees each pulse once, whether it runs before or after this one. Frames longer than the interval
// keep it raised.
void ManageQuality::onUpdate() {
    Config.refreshObjectQualityTime += engine().time().deltaTime();
    if (Config.refreshObjectQualityTime > refreshObjectQualityHZ) {
        Config.refreshObjectQuality = true;
        Config.refreshObjectQualityTime = 0.0f;
        MyPlayerManager* player = Config.MyPlayer.get();
        // The pulse is already out at this point, so scenery switching does not depend on the
        // player being registered.
        if (!player) return;
        // The garage may have swapped the car since the level was applied.
        if (auto* light = scene().findObjectOfType<engine::render::SceneLighting>(true); light && light->shadowFocus.get() != &player->object())
            light->shadowFocus = player->object().handle();
        const float d = Utils::DistanceFast(player->object().transform().position(), cityCenter);
        // The count is written only on a crossing, with isInCity as the memory. A distance of
        // exactly citySize still counts as city.
        if (d > citySize && isInCity) {
            setTrafficCount(static_cast<int>(Utils::QualityToV3(TrafficCountry_C)));
            isInCity = false;
        } else if (d <= citySize && !isInCity) {
            setTrafficCount(static_cast<int>(Utils::QualityToV3(TrafficCity_C)));
            isInCity = true;
        }
    } else if (Config.refreshObjectQuality) {
        Config.refreshObjectQuality = false;
    }
}
