// The replay screen: plays a recorded drive back on a copy of the car that drove it (its lights
// and tyre smoke as recorded), with a choice of cameras (chase, trackside posts along the run's
// line, a free orbit), pause, slow motion, scrubbing along a time bar, and a screenshot key that
// writes a PNG into the data folder. Opened from the win and lost screens (回放), by --replay at
// start, or for a free-ride recording; on "Missions". Draws and moves only its own car and the
// camera while open; the drive underneath stays as it was.
#pragma once

#include "game/car/RunRecording.h"

#include "engine/base/Handle.h"
#include "engine/input/Key.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

class ReplayScreen : public engine::Component {
public:
    static constexpr const char* kTitle = "回放";
    static constexpr const char* kObjectName = "ReplayCar";
    static constexpr const char* kTextBack = "返回";
    static constexpr const char* kCameraNames[3] = {"追尾镜头", "赛道镜头", "自由镜头"};
    static constexpr const char* kTextShot = "截图已保存";
    static constexpr engine::Key kScreenshotKey = engine::Key::F12;
    static constexpr float kSpeeds[3] = {1.0f, 0.5f, 0.25f};
    enum Camera { kChase,
                  kTrackside,
                  kOrbit,
                  kCameras };

    // From the command line: the recording --replay plays (already read), and --replay-time: the
    // moment to hold (negative: play from the start). The game quits when such a replay ends.
    static inline std::optional<RunRecording> commandLineRun;
    static inline float commandLineTime = -1.0f;

    // Opens over whatever is on screen; onClose runs when the player leaves it.
    void Play(RunRecording run, std::function<void()> onClose = {});
    void Close();
    bool isOpen() const { return m_run.has_value(); }
    // Open, or closed during this frame: the key that closed it was the replay's, not the screen's below.
    bool heldInput() const;

    void TogglePause() { m_paused = !m_paused; }
    bool paused() const { return m_paused; }
    // The next slower speed, back to full after the slowest.
    void NextSpeed() { m_speed = (m_speed + 1) % 3; }
    float speed() const { return kSpeeds[m_speed]; }
    void Seek(float seconds);
    float time() const { return m_time; }
    float duration() const { return m_run ? m_run->seconds() : 0.0f; }
    void NextCamera() { m_camera = (m_camera + 1) % kCameras; }
    void SetCamera(int camera) { m_camera = camera % kCameras; }
    int camera() const { return m_camera; }
    // Writes the last frame as data folder/replay-N.png (the first free N); "" when it could not.
    std::string Screenshot();
    // The trackside posts of this run (where the trackside camera stands).
    const std::vector<glm::vec3>& posts() const { return m_posts; }
    engine::Object* car() const { return m_car.get(); }

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onGui() override;

private:
    void placeCar(const RunFrame& f);
    void placeCamera(const RunFrame& f);
    void hidePlayer(bool hide);
    RunFrame frameAt(float seconds) const;

    std::optional<RunRecording> m_run;
    std::function<void()> m_onClose;
    std::int64_t m_closedFrame = -1;
    engine::Handle<engine::Object> m_car;
    std::vector<glm::vec3> m_posts;
    float m_time = 0.0f;
    bool m_paused = false;
    int m_speed = 0;
    int m_camera = kChase;
    float m_orbitYawDeg = 30.0f, m_orbitPitchDeg = 20.0f, m_orbitDistance = 9.0f;
    glm::vec3 m_chaseEye{0.0f};
    bool m_chaseSet = false;
    bool m_hidPlayer = false;
    bool m_hudWasOn = false;
    bool m_fromCommandLine = false;
    int m_heldFrames = 0;
    std::string m_notice;
    double m_noticeUntil = 0.0;
};
