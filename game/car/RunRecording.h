// One drive of the player's car, a frame per physics step, as the ghost and the replay draw it:
// the body's pose, each wheel's compression, steer, spin and smoke, the lights, the drift, and the
// points and course position the run had at that step. Kept quantised (1 mm, 1/32767 of a unit
// quaternion, 0.1 degree), so what is drawn is exactly what the file holds; delta-coded on disk
// with its header: simulation version, mission, car, tyre, smoke colour and the run's result.
// Written by RunRecorder, read by the ghost, the replay screen and --replay.
#pragma once

#include "engine/base/DeltaTrack.h"
#include "engine/base/Quat.h"
#include "engine/base/Result.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
struct RecordFile;
}

struct RunWheel {
    float compression = 0.0f;  // m
    float steerDeg = 0.0f;
    float spinDeg = 0.0f;  // unwrapped: keeps counting past 360
    float smoke = 0.0f;    // 0..1, 0 none
};

struct RunFrame {
    glm::vec3 position{0.0f};
    engine::quat::Quat rotation = engine::quat::identity();
    std::array<RunWheel, 4> wheels{};  // front left, front right, rear left, rear right
    bool lights = false;
    bool drifting = false;
    int points = 0;         // the run's banked drift points
    float progress = 0.0f;  // course position: nodes passed, plus the way to the next
};

class RunRecording {
public:
    static constexpr const char* kKind = "vantorra-run";
    static constexpr std::uint32_t kFormat = 1;
    // 20 minutes of steps; a longer drive stops recording there.
    static constexpr std::size_t kMaxFrames = 60000;
    // Far above any real file (a 150 s run is ~200 KB): a larger one is not ours.
    static constexpr std::size_t kMaxBytes = 8u << 20;

    RunRecording();

    // Header.
    std::string simulation;  // SimulationVersion() of the build that drove it
    int mission = 0;         // 0: free ride
    int car = 1;
    int tire = 0;
    glm::vec3 smoke{0.85f};
    float stepS = 0.02f;  // game time between frames
    bool won = false;
    int points = 0;
    float timeLeft = 0.0f;

    // False once full (kMaxFrames).
    bool add(const RunFrame& frame);
    std::size_t frames() const { return m_track.frames(); }
    float seconds() const { return static_cast<float>(frames()) * stepS; }
    // Frame i as stored (clamped into range; an empty recording gives a default frame).
    RunFrame frame(std::size_t i) const;
    // The points the run had when it first reached this course position (its last points when it
    // never did).
    int pointsAtProgress(float progress) const;
    const engine::DeltaTrack& track() const { return m_track; }
    void clear() { m_track.clear(); }

    // A better run to keep as the best: a win, with more points, or as many in more time left.
    bool betterThan(const RunRecording& best) const;

    engine::RecordFile toFile() const;
    // Refuses a foreign simulation version (unless expected is empty) and damaged data.
    static engine::Result<RunRecording> fromFile(const engine::RecordFile& file, const std::string& expectedSimulation);
    bool save(const std::string& path, const std::function<void()>& atStage = {}) const;
    static engine::Result<RunRecording> load(const std::string& path, const std::string& expectedSimulation);

private:
    engine::DeltaTrack m_track;
    // The last spin added per wheel, to unwrap the controller's 0..360 angle.
    std::array<float, 4> m_lastSpin{};
};
