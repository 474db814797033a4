// The engine's clocks: scaled frame time, unscaled time, the fixed physics step with its
// accumulator, the global time scale and the target frame rate. Owned by Engine; read through
// engine().time(). Inside a physics step deltaTime() is the fixed step.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double kFixedDt = 0.02;     // s, the physics step
    static constexpr int kMaxStepsPerFrame = 8;  // a slow frame drops time beyond 0.16 s instead of spiralling
    // Delays are given in float seconds and clocks run in double: "due" allows for the rounding.
    static constexpr double kSlackS = 1e-6;

    float deltaTime() const { return static_cast<float>(m_inFixed ? m_fixedDt : m_deltaTime); }
    float unscaledDeltaTime() const { return static_cast<float>(m_unscaledDelta); }
    float fixedDeltaTime() const { return static_cast<float>(m_fixedDt); }
    // Game time in seconds (scaled), and the time since start (unscaled).
    double time() const { return m_inFixed ? m_fixedTime : m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    double fixedTime() const { return m_fixedTime; }
    std::int64_t frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixed; }
    // Fraction of a step the accumulator holds after the frame's steps, for render interpolation.
    float interpolationAlpha() const { return static_cast<float>(m_accumulator / m_fixedDt); }

    // 0 freezes the game (physics, scheduled calls, sequences); negative values are refused.
    float timeScale() const { return static_cast<float>(m_timeScale); }
    void setTimeScale(float scale);
    // 0 or less: as fast as possible / vsync.
    int targetFrameRate() const { return m_targetFrameRate; }
    void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // Engine side: starts a frame of unscaledDt seconds and returns how many fixed steps to run.
    int beginFrame(double unscaledDt);
    void beginFixedStep();
    void endFixedStep();

private:
    double m_fixedDt = kFixedDt;
    double m_deltaTime = 0.0;
    double m_unscaledDelta = 0.0;
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    double m_fixedTime = 0.0;
    double m_accumulator = 0.0;
    double m_timeScale = 1.0;
    std::int64_t m_frameCount = 0;
    int m_targetFrameRate = 0;
    bool m_inFixed = false;
};

}  // namespace engine
