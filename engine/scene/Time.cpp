/*
 * Advances the clocks: beginFrame() banks scaled time and grants whole steps, then the caller
 * brackets each one with beginFixedStep() and endFixedStep(), which deducts it.
 */
#include "engine/scene/Time.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::setTimeScale(float scale) {
    // The negated comparison also catches NaN.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        logf(LogLevel::Warning, "time scale {} refused; kept {}", scale, m_timeScale);
        return;
    }
    m_timeScale = scale;
}

int Time::beginFrame(double unscaledDt) {
    if (!(unscaledDt >= 0.0) || !std::isfinite(unscaledDt)) unscaledDt = 0.0;
    ++m_frameCount;
    m_unscaledDelta = unscaledDt;
    m_unscaledTime += unscaledDt;
    m_deltaTime = unscaledDt * m_timeScale;
    m_time += m_deltaTime;
    m_accumulator += m_deltaTime;
    // The 1e-9 keeps a quotient rounded just under 3 from losing its third step.
    int steps = static_cast<int>(std::floor(m_accumulator / m_fixedDt + 1e-9));
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        // A 0.5 s frame asks for 25 steps, gets 8 and banks 0.16 s.
        m_accumulator = m_fixedDt * steps;  // the rest of a long hitch is dropped
    }
    return std::max(steps, 0);
}

void Time::beginFixedStep() {
    m_inFixed = true;
    m_fixedTime += m_fixedDt;
}

void Time::endFixedStep() {
    m_inFixed = false;
    m_accumulator = std::max(0.0, m_accumulator - m_fixedDt);
}

}  // namespace engine
