/*
 * Replays a recorded run by posing a spawned car model and the scene camera from its stored
 * frames. Play takes over the run, spawns the car, switches off CameraMove and hides the player's
 * car; Close undoes this and runs the callback. While open, onUpdate turns input and unscaled time
 * into m_time, then onLateUpdate builds one blended frame from m_time and hands it to both
 * placeCar and placeCamera. m_run doubles as the open flag, so code that has just called Close
 * must return before touching the run again. The on-screen buttons in onGui call the same methods
 * as the keys.
 */
#include "game/drive/ReplayScreen.h"

#include "game/car/CameraMove.h"
#include "game/car/DriftManager.h"
#include "game/car/Gyrophare.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/Ombre.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/core/Utils.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kWheels[4] = {"Wheel0", "Wheel1", "Wheel2", "Wheel3"};
// Seconds of the run a tap of Left or Right moves; held, four seconds a second.
constexpr float kSeekStepS = 1.0f;
constexpr float kSeekRate = 4.0f;
// Where the trackside posts stand: one every this many seconds of the run, this far to the right
// of the line and this high.
constexpr float kPostEveryS = 6.0f;
// The height is added to the car's own position at that moment, so posts follow the hills of the
// run.
constexpr float kPostSide = 9.0f, kPostHeight = 3.5f;

engine::Object* sceneCamera(engine::Scene& scene) { return scene.findIncludingInactive(CameraMove::kObjectName); }

}  // namespace

// Closes a replay already open first, which also runs that one's callback. An empty run or an
// unavailable model returns early: the screen stays closed and the new onClose is not called. The
// camera choice and orbit carry over from the previous replay, while time, pause and speed start
// afresh.
void ReplayScreen::Play(RunRecording run, std::function<void()> onClose) {
    Close();
    if (run.frames() == 0) return;
    const std::string asset = PackagedAssets::replayCar(run.car);
    engine::Object* car = engine().assets().has(asset) ? engine().assets().instantiate(scene(), asset) : nullptr;
    if (!car) {
        engine::logf(engine::LogLevel::Warning, "replay: no model '{}'", asset);
        return;
    }
    car->setName(kObjectName);
    m_car = car->handle();
    for (auto* e : car->getComponentsInChildren<engine::render::ParticleEmitter>(true)) e->startColor = glm::vec4(run.smoke, 1.0f);
    // Beacons start dark; placeCar lights them from the recorded frames.
    for (Gyrophare* g : car->getComponentsInChildren<Gyrophare>(true)) g->SetActive(false);
    m_posts.clear();
    // Converts seconds to a frame stride, at least 1 so that the loop advances. With a 0.02 s step
    // it is 300 frames, and the first post stands at frame 150, three seconds in. A run too short
    // to reach that frame gets no posts, which placeCamera allows for.
    const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(kPostEveryS / run.stepS));
    for (std::size_t i = every / 2; i < run.frames(); i += every) {
        const RunFrame f = run.frame(i);
        const glm::vec3 right = f.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        // Flattening the right vector keeps the sideways offset level on a banked car. The tiny
        // addition prevents normalising a zero vector when the car lies exactly on its side.
        m_posts.push_back(f.position + glm::normalize(glm::vec3(right.x, 0.0f, right.z) + glm::vec3(1e-4f)) * kPostSide + glm::vec3(0.0f, kPostHeight, 0.0f));
    }
    // Moved only now, as the smoke colour and the posts above still read from run.
    m_run = std::move(run);
    m_onClose = std::move(onClose);
    m_time = 0.0f;
    m_paused = false;
    m_speed = 0;
    m_chaseSet = false;
    if (engine::Object* cam = sceneCamera(scene())) {
        // CameraMove has to be off, or it and placeCamera would both be steering the same camera.
        if (auto* move = cam->getComponent<CameraMove>()) move->setEnabled(false);
    }
    hidePlayer(true);
    engine().emit("replay", engine::JsonLine().add("mission", m_run->mission).add("frames", static_cast<int>(m_run->frames())).add("seconds", m_run->seconds()));
    // Poses the car at once, so that it does not wait at its spawn position for the first late
    // update.
    placeCar(frameAt(0.0f));
}

// Does nothing when no replay is open, so Play can call it unconditionally.
void ReplayScreen::Close() {
    if (!m_run) return;
    if (engine::Object* c = m_car.get()) c->destroy();
    m_car = {};
    m_run.reset();
    if (engine::Object* cam = sceneCamera(scene())) {
        if (auto* move = cam->getComponent<CameraMove>()) move->setEnabled(true);
    }
    hidePlayer(false);
    // Set before the callback, so heldInput already answers true for the rest of this frame when
    // the screen below asks.
    m_closedFrame = engine().time().frameCount();
    engine().emit("replay_closed");
    // The callback runs last, with the screen fully closed, and from a local variable: it may call
    // Play again, which stores a new m_onClose while the old one is still running.
    if (auto done = std::move(m_onClose)) done();
}

bool ReplayScreen::heldInput() const { return isOpen() || m_closedFrame == engine().time().frameCount(); }

// Hides only the visible parts, leaving the player object itself active. Showing does nothing
// unless an earlier call hid them.
void ReplayScreen::hidePlayer(bool hide) {
    MyPlayerManager* p = Config.MyPlayer.get();
    if (!p) return;
    if (!hide && !m_hidPlayer) return;
    m_hidPlayer = hide;
    for (const char* part : {"Visual", Ombre::kPlane}) {
        if (engine::Object* o = p->object().child(part)) o->setActive(!hide);
    }
    // The drift read-out belongs to the drive, not to its replay.
    if (engine::Object* hud = scene().findIncludingInactive(DriftManager::kObjectName)) {
        // Remembers whether the read-out was on, so that closing the replay does not switch on one
        // that was already off. Hiding twice in a row would overwrite this with false; Play avoids
        // that by closing first.
        if (hide) m_hudWasOn = hud->activeSelf();
        hud->setActive(hide ? false : m_hudWasOn);
    }
}

void ReplayScreen::Seek(float seconds) {
    // Clamping lets callers pass overshooting times: a tap of Left at 0.4 s asks for -0.6 and
    // lands on 0.
    m_time = std::clamp(seconds, 0.0f, duration());
    // Makes the chase camera cut to its new place instead of gliding across the map.
    m_chaseSet = false;
}

// Returns a default frame when closed. Position, rotation and the wheels' compression, steering
// and spin are blended; lights, smoke and the other values come unblended from the earlier step.
RunFrame ReplayScreen::frameAt(float seconds) const {
    if (!m_run) return {};
    // Splits the time into a step and a fraction: 0.05 s at a 0.02 s step gives 2.5, so frames 2
    // and 3 are mixed half and half.
    const float at = std::max(0.0f, seconds) / m_run->stepS;
    const std::size_t i = static_cast<std::size_t>(at);
    const float t = at - static_cast<float>(i);
    RunFrame a = m_run->frame(i), b = m_run->frame(i + 1);
    // Between two steps, as the drive was drawn.
    a.position = engine::mathf::lerp(a.position, b.position, t);
    a.rotation = engine::quat::slerp(a.rotation, b.rotation, t);
    for (std::size_t w = 0; w < 4; ++w) {
        a.wheels[w].compression = engine::mathf::lerp(a.wheels[w].compression, b.wheels[w].compression, t);
        a.wheels[w].steerDeg = engine::mathf::lerp(a.wheels[w].steerDeg, b.wheels[w].steerDeg, t);
        a.wheels[w].spinDeg = engine::mathf::lerpUnclamped(a.wheels[w].spinDeg, b.wheels[w].spinDeg, t);
    }
    return a;
}

// Takes the lowest unused number, so a gap is filled: with 1 and 3 present, the next picture is
// number 2. The notice and the event follow only after a successful save.
std::string ReplayScreen::Screenshot() {
    auto* renderer = engine().module<engine::render::Renderer>();
    const std::string& dir = engine().def().dataDir;
    if (!renderer || dir.empty()) return {};
    std::error_code ec;
    std::string path;
    for (int n = 1; n < 10000; ++n) {
        path = fmt::format("{}/replay-{}.png", dir, n);
        if (!std::filesystem::exists(path, ec)) break;
    }
    if (!renderer->saveScreenshot(path)) return {};
    m_notice = kTextShot;
    // Unscaled time, as the replay may be running over a paused game whose time scale is 0.
    m_noticeUntil = engine().time().unscaledTime() + 2.0;
    engine().emit("replay_screenshot", engine::JsonLine().add("path", path));
    return path;
}

void ReplayScreen::onStart() {
    if (!commandLineRun) return;
    // A replay from the command line: the course's scenery for its looks, the player's car out of
    // sight at the start, no driving controls; the game ends with the replay.
    m_fromCommandLine = true;
    RunRecording run = std::move(*commandLineRun);
    // Emptied once taken, so a later start of this component does not play it again.
    commandLineRun.reset();
    // Mission numbers start at 1 and the list at 0, so mission 1 reads entry 0. A free ride has
    // mission 0 and loads no course.
    if (run.mission >= 1 && run.mission <= static_cast<int>(Config.AllMissions.size())) {
        const std::string prefab = PackagedAssets::missionPrefab(Config.AllMissions[static_cast<size_t>(run.mission - 1)].spotId);
        if (engine().assets().has(prefab)) engine().assets().instantiate(scene(), prefab);
    }
    if (MyPlayerManager* p = Config.MyPlayer.get()) {
        p->object().transform().setPosition(run.frame(0).position + glm::vec3(0.0f, -30.0f, 0.0f));
        // Kinematic, so that the body stays at its place 30 units below the run instead of falling
        // further.
        if (auto* body = p->object().getComponent<engine::physics::RigidBody>()) body->setKinematic(true);
    }
    if (engine::Object* all = Config.AllControl.get()) all->setActive(false);
    Config.showGUI = false;
    Play(std::move(run), [this] { engine().quit(0); });
    if (commandLineTime >= 0.0f) {
        // Has to follow Play, which resets both the time and the pause.
        Seek(commandLineTime);
        m_paused = true;
    }
}

void ReplayScreen::onUpdate() {
    if (!m_run) return;
    if (m_fromCommandLine) {
        // Set again on each update, so a change made elsewhere to the step or the controls does
        // not last.
        Config.Step = ConfigState::stepFin;
        if (engine::Object* all = Config.AllControl.get()) all->setActive(false);
    }
    const engine::Input& in = engine().input();
    const float dt = engine().time().unscaledDeltaTime();
    if (in.backPressed()) {
        Close();
        return;
    }
    if (in.keyDown(engine::Key::Space)) TogglePause();
    if (in.keyDown(engine::Key::Down)) NextSpeed();
    if (in.keyDown(engine::Key::C)) NextCamera();
    if (in.keyDown(kScreenshotKey)) Screenshot();
    if (in.keyDown(engine::Key::Left)) Seek(m_time - kSeekStepS);
    if (in.keyDown(engine::Key::Right)) Seek(m_time + kSeekStepS);
    // The frame of the key press is left out because the tap above has already moved it. Normal
    // playback continues underneath: at full speed, holding Right gains about five seconds a
    // second and holding Left loses about three.
    if (in.key(engine::Key::Left) && !in.keyDown(engine::Key::Left)) Seek(m_time - kSeekRate * dt);
    if (in.key(engine::Key::Right) && !in.keyDown(engine::Key::Right)) Seek(m_time + kSeekRate * dt);
    if (m_camera == kOrbit) {
        if (in.key(engine::Key::Q)) m_orbitYawDeg -= 90.0f * dt;
        if (in.key(engine::Key::E)) m_orbitYawDeg += 90.0f * dt;
        // The pitch stops at 80 degrees, short of straight overhead, where the view direction
        // would line up with the up axis.
        if (in.key(engine::Key::W)) m_orbitPitchDeg = std::min(80.0f, m_orbitPitchDeg + 60.0f * dt);
        if (in.key(engine::Key::S)) m_orbitPitchDeg = std::max(-5.0f, m_orbitPitchDeg - 60.0f * dt);
        m_orbitDistance = std::clamp(m_orbitDistance - in.mouseWheel(), 4.0f, 40.0f);
    }
    if (!m_paused) {
        m_time += dt * speed();
        if (m_time >= duration()) {
            m_time = duration();
            // The end of a command-line replay ends the game; in play it waits on its last frame.
            if (m_fromCommandLine && commandLineTime < 0.0f) {
                engine().quit(0);
                return;
            }
            m_paused = true;
        }
    } else if (m_fromCommandLine && commandLineTime >= 0.0f && engine().def().headless && ++m_heldFrames > 30) {
        // Held on the asked moment long enough for the city around it to be drawn: this frame is the picture.
        engine().quit(0);
    }
}

// Runs while paused too, so that seeking and orbiting still show. Car and camera share one frame
// and cannot drift apart.
void ReplayScreen::onLateUpdate() {
    if (!m_run) return;
    const RunFrame f = frameAt(m_time);
    placeCar(f);
    placeCamera(f);
}

void ReplayScreen::placeCar(const RunFrame& f) {
    engine::Object* car = m_car.get();
    if (!car) return;
    car->transform().setPositionAndRotation(f.position, f.rotation);
    for (int i = 0; i < 4; ++i) {
        engine::Object* w = car->child(kWheels[i]);
        engine::Object* hub = w ? w->child("Hub") : nullptr;
        if (!hub) continue;
        const RunWheel& wh = f.wheels[static_cast<size_t>(i)];
        // Compression lifts the hub along the wheel's local y axis; spin turns it about x and
        // steering about y.
        hub->transform().setLocalPosition({0.0f, wh.compression, 0.0f});
        hub->transform().setLocalRotation(engine::quat::euler(wh.spinDeg, wh.steerDeg, 0.0f));
        if (engine::Object* smoke = w->child("Smoke")) {
            if (auto* e = smoke->getComponent<engine::render::ParticleEmitter>()) {
                e->emit = wh.smoke > 0.0f && !m_paused;
                // Full smoke gives 40 a second and half smoke 26. Scaling by the playback speed
                // keeps the density along the road: at quarter speed the car covers a quarter of
                // the distance and emits 10.
                e->rate = 40.0f * (0.3f + 0.7f * wh.smoke) * speed();
            }
        }
    }
    for (Gyrophare* g : car->getComponentsInChildren<Gyrophare>(true)) {
        if (g->isActive != f.lights) g->SetActive(f.lights);
    }
}

void ReplayScreen::placeCamera(const RunFrame& f) {
    engine::Object* cam = sceneCamera(scene());
    if (!cam) return;
    const glm::vec3 target = f.position + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 fwd = f.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // Heading only, so the chase camera does not swing with the car's pitch; the small z term
    // avoids a zero vector when the nose points straight up.
    const glm::vec3 flat = glm::normalize(glm::vec3(fwd.x, 0.0f, fwd.z) + glm::vec3(0.0f, 0.0f, 1e-4f));
    glm::vec3 eye = target;
    switch (m_camera) {
        case kChase: {
            const glm::vec3 want = f.position - flat * 8.0f + glm::vec3(0.0f, 3.0f, 0.0f);
            // The exponential makes the lag independent of frame rate: about 10% of the gap closes
            // in a 60 Hz frame, and about 95% in half a second.
            const float dt = engine().time().unscaledDeltaTime();
            // Trails the car a little, as the driving camera does; a jump in time cuts.
            m_chaseEye = m_chaseSet && !m_paused ? engine::mathf::lerp(m_chaseEye, want, 1.0f - std::exp(-6.0f * dt)) : want;
            if (m_paused) m_chaseEye = want;
            m_chaseSet = true;
            eye = m_chaseEye;
            break;
        }
        case kTrackside: {
            // The nearest post watches the car go by.
            float best = 1e30f;
            // A plain search over all posts on each frame; the view cuts when another post becomes
            // the closer one.
            for (const glm::vec3& p : m_posts) {
                const float d = glm::distance(p, f.position);
                if (d < best) {
                    best = d;
                    eye = p;
                }
            }
            // Without posts the eye keeps a fixed world offset and travels with the car.
            if (m_posts.empty()) eye = f.position + glm::vec3(9.0f, 3.5f, 0.0f);
            break;
        }
        default: {
            const float yaw = engine::mathf::kDeg2Rad * m_orbitYawDeg, pitch = engine::mathf::kDeg2Rad * m_orbitPitchDeg;
            // The angles are in world axes, not the car's: yaw 0 and pitch 0 put the eye on the -z
            // side, and it does not swing round when the car turns.
            eye = target + glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)) * m_orbitDistance;
            break;
        }
    }
    cam->transform().setPositionAndRotation(eye, engine::quat::lookRotation(target - eye));
}

void ReplayScreen::onGui() {
    if (!m_run) return;
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    using R = engine::ui::Rect;
    const glm::vec2 size = ScreenPainter::Begin(*gui, 0);
    // Title, top left, with the run it shows.
    const R title{16, 14, 300, 46};
    ScreenPainter::Frame(*gui, title, "DialogHeader", 14);
    const std::string what = m_run->mission > 0 ? fmt::format("{}  任务 {}", kTitle, m_run->mission) : std::string(kTitle);
    ScreenPainter::Label(*gui, {title.x + 16, title.y, title.width - 32, title.height},
                         what + "   " + Utils::FormatSpaceNumber(m_run->points) + " 漂移点", "DialogText");

    // The controls along the bottom: back, play or pause, speed, camera, screenshot, and the time bar.
    const R bar{16, size.y - 126, size.x - 32, 110};
    ScreenPainter::Frame(*gui, bar, "DialogInset", 12);
    float x = bar.x + 14;
    const float y = bar.y + 52;
    if (ScreenPainter::Button(*gui, {x, y, 110, 48}, kTextBack, "ButtonGray")) {
        Close();
        // The run is gone after Close, and the time bar below needs it.
        return;
    }
    // Each step is the control's width plus a gap of 12.
    x += 122;
    if (ScreenPainter::IconButton(*gui, {x, y - 2, 52, 52}, m_paused ? "IconPlay" : "PauseBT")) TogglePause();
    x += 64;
    if (ScreenPainter::Button(*gui, {x, y, 100, 48}, fmt::format("{}x", speed()), m_speed == 0 ? "ButtonBlue" : "ButtonGreen")) NextSpeed();
    x += 112;
    if (ScreenPainter::Button(*gui, {x, y, 150, 48}, kCameraNames[m_camera], "ButtonBlue")) NextCamera();
    x += 162;
    if (ScreenPainter::Button(*gui, {x, y, 100, 48}, "截图", "ButtonGray")) Screenshot();
    x += 112;
    ScreenPainter::Label(*gui, {x, y, bar.x + bar.width - x - 14, 48}, Utils::FormatSeconds(m_time) + " / " + Utils::FormatSeconds(duration()), "DialogText");

    const R track{bar.x + 24, bar.y + 18, bar.width - 48, 18};
    ScreenPainter::Frame(*gui, track, "SliderTrack", 9);
    const float v = duration() > 0.0f ? std::clamp(m_time / duration(), 0.0f, 1.0f) : 0.0f;
    if (v > 0.0f) ScreenPainter::Frame(*gui, {track.x + 2, track.y + 2, (track.width - 4) * v, track.height - 4}, "SliderFill", 7);
    gui->box({track.x + track.width * v - 14, track.y - 5, 28, 28}, {}, "SliderThumb");
    // An invisible button catches the dragging. It is larger than the drawn bar, 42 high instead
    // of 18, to be easier to hit.
    gui->color = glm::vec4(1, 1, 1, 0);
    gui->navigable = false;
    const R touch{track.x - 14, track.y - 12, track.width + 28, track.height + 24};
    ScreenPainter::Remember("replay time bar", touch);
    if (gui->repeatButton(touch, {}, "DialogBackdrop")) {
        // The pointer is in screen units and the bar in virtual ones, hence the division. Touches
        // in the margins clamp to the start or end of the run.
        const float gx = gui->pointer().position.x / std::max(Config.WidthRatio, 1e-4f);
        Seek(std::clamp((gx - track.x) / track.width, 0.0f, 1.0f) * duration());
    }
    // Restored at once, since this state is shared: the notice below would otherwise be drawn
    // transparent.
    gui->color = glm::vec4(1.0f);
    gui->navigable = true;

    if (engine().time().unscaledTime() < m_noticeUntil) {
        const R n{size.x * 0.5f - 110, 20, 220, 40};
        ScreenPainter::Frame(*gui, n, "DialogInset", 10);
        ScreenPainter::Label(*gui, n, m_notice, "DialogText");
    }
}
