/*
 * Replays a recorded run as a second car beside the player and reports the difference in drift
 * points. BeginMission loads the stored best run and hands it to BeginWith, which builds the model
 * and sets the first frame. From then on onFixedUpdate moves the frame index and works out the
 * gap, while onLateUpdate places the model between two recorded frames. A set m_run marks an
 * active ghost, and EndMission clears it along with the model.
 */
#include "game/drive/GhostCar.h"

#include "game/car/CarPhysics.h"
#include "game/car/DriftManager.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/RunFiles.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/core/PlayerOptions.h"
#include "game/missions/TrackMain.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <string>

namespace {

// The wheel objects of a ghost model in the recording's order, each at its wheel's rest with a
// "Hub" below it that the suspension lifts and the wheel turns.
constexpr const char* kWheels[4] = {"Wheel0", "Wheel1", "Wheel2", "Wheel3"};

}  // namespace

void GhostCar::BeginMission(TrackMain* track, int mission) {
    EndMission();
    std::optional<RunRecording> best = RunFiles::LoadBest(engine().def().dataDir, mission);
    if (!best || best->frames() == 0) return;
    BeginWith(track, std::move(*best));
}

void GhostCar::BeginWith(TrackMain* track, RunRecording run) {
    EndMission();
    // A kept recording has at least one frame; the unsigned frames() - 1 in onFixedUpdate would
    // wrap on an empty one.
    if (run.frames() == 0) return;
    const std::string asset = PackagedAssets::ghostCar(run.car);
    engine::Object* v = engine().assets().has(asset) ? engine().assets().instantiate(scene(), asset) : nullptr;
    if (!v) {
        engine::logf(engine::LogLevel::Warning, "ghost: no model '{}'", asset);
        return;
    }
    v->setName(kObjectName);
    m_visual = v->handle();
    m_run = std::move(run);
    m_track = track ? track->handle<TrackMain>() : engine::Handle<TrackMain>();
    MyPlayerManager* p = Config.MyPlayer.get();
    // Course progress starts from where the player stands, or from the origin without a player.
    m_progress.reset(p ? p->object().transform().position() : glm::vec3(0.0f));
    m_frame = 0;
    m_started = false;
    m_gap = 0;
    v->setActive(PlayerOptions::ghost);
    // At frame 0 both ends of the blend are the same frame, so the model stands at the recorded
    // start.
    place(1.0f);
    engine().emit("ghost", engine::JsonLine().add("mission", m_run->mission).add("frames", static_cast<int>(m_run->frames())).add("points", m_run->points));
}

void GhostCar::EndMission() {
    if (engine::Object* v = m_visual.get()) v->destroy();
    m_visual = {};
    m_run.reset();
    m_started = false;
    showGap(false);
}

void GhostCar::onDestroy() {
    // The model was instantiated in the scene, not under this object, so it needs its own destroy.
    if (engine::Object* v = m_visual.get()) v->destroy();
}

void GhostCar::SetShown(bool shown) {
    if (engine::Object* v = m_visual.get()) v->setActive(shown);
    if (!shown) showGap(false);
}

void GhostCar::showGap(bool shown) {
    MyPlayerManager* p = Config.MyPlayer.get();
    CarPhysics* c = p ? p->object().getComponent<CarPhysics>() : nullptr;
    if (DriftManager* hud = c ? c->driftManager.get() : nullptr) hud->UpdateGhostGap(shown, m_gap);
}

void GhostCar::onFixedUpdate() {
    if (!m_run) return;
    // The same steps the recorder counts: from the start of the clock to the verdict.
    const bool clock = Config.Step == ConfigState::stepInGame;
    // After a win the ghost keeps moving, but the HUD's gap is no longer refreshed.
    const bool rolling = m_started && Config.Step == ConfigState::stepWinMission;
    if (!clock && !rolling) return;
    // The first step stays on frame 0 and later ones go up by one to the last: with 3 frames the
    // index runs 0, 1, 2, 2.
    if (m_started) m_frame = std::min(m_frame + 1, m_run->frames() - 1);
    m_started = true;
    MyPlayerManager* p = Config.MyPlayer.get();
    CarPhysics* c = p ? p->object().getComponent<CarPhysics>() : nullptr;
    TrackMain* t = m_track.get();
    if (!c || !t) return;
    const float at = m_progress.update(*t, p->object().transform().position());
    // Positive when the player leads: 1200 points against the recording's 900 at the same progress
    // give 300.
    m_gap = c->driftPointTotal - m_run->pointsAtProgress(at);
    if (clock) showGap(PlayerOptions::ghost);
}

void GhostCar::onLateUpdate() {
    if (!m_run || !m_visual) return;
    // Picks up an option changed without a call to SetShown.
    if (m_visual->activeSelf() != PlayerOptions::ghost) SetShown(PlayerOptions::ghost);
    // Between the frame shown at the last step and the one before it, as the car's own body is.
    place(m_started ? engine::mathf::clamp01(engine().time().interpolationAlpha()) : 1.0f);
}

void GhostCar::place(float alpha) {
    engine::Object* v = m_visual.get();
    if (!v || !m_run) return;
    const RunFrame b = m_run->frame(m_frame);
    const RunFrame a = m_run->frame(m_frame > 0 ? m_frame - 1 : 0);
    v->transform().setPositionAndRotation(engine::mathf::lerp(a.position, b.position, alpha),
                                          engine::quat::slerp(a.rotation, b.rotation, alpha));
    for (int i = 0; i < 4; ++i) {
        engine::Object* w = v->child(kWheels[i]);
        engine::Object* hub = w ? w->child("Hub") : nullptr;
        // A model without this wheel or its hub still moves; that wheel is skipped.
        if (!hub) continue;
        const RunWheel& wa = a.wheels[static_cast<size_t>(i)];
        const RunWheel& wb = b.wheels[static_cast<size_t>(i)];
        const float compression = engine::mathf::lerp(wa.compression, wb.compression, alpha);
        const float steer = engine::mathf::lerp(wa.steerDeg, wb.steerDeg, alpha);
        // Degrees are blended as plain numbers: from 350 to 370 at alpha 0.5 gives 360.
        const float spin = engine::mathf::lerpUnclamped(wa.spinDeg, wb.spinDeg, alpha);
        hub->transform().setLocalPosition({0.0f, compression, 0.0f});
        hub->transform().setLocalRotation(engine::quat::euler(spin, steer, 0.0f));
    }
}
