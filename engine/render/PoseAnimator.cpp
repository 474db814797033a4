/*
 * Plays named clips by rotating descendants of the object. part() finds each one by name and
 * stores its handle and rest rotation; crossFade() changes the current clip; onUpdate() advances
 * the clocks; apply() samples the clips, mixes them during a fade and sets each part's rotation
 * from its rest.
 */
#include "engine/render/PoseAnimator.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

int PoseAnimator::find(std::string_view state) const {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

const std::string& PoseAnimator::currentState() const {
    static const std::string none;
    return m_current >= 0 ? clips[static_cast<size_t>(m_current)].name : none;
}

bool PoseAnimator::crossFade(std::string_view state, float normalizedDuration) {
    const int next = find(state);
    if (next < 0) {
        logf(LogLevel::Warning, "pose animator '{}': no state '{}'", object().name(), state);
        return false;
    }
    // Called for its side effect: the clip's parts get cached with their rest rotation before
    // apply() turns them, even if this runs before onStart().
    for (const PoseTrack& track : clips[static_cast<size_t>(next)].tracks) part(track.part);
    // One outgoing clip is kept, so a fade begun during another blends from the clip that was
    // current.
    m_previous = m_current;
    m_previousTime = m_time;
    m_current = next;
    m_time = 0.0f;
    const float length = clips[static_cast<size_t>(next)].length;
    // The duration is a share of the new clip's length: 0.25 of a 2 s clip fades for 0.5 s. The
    // first state has nothing to fade from and starts at full weight.
    m_fadeTotal = m_previous >= 0 ? std::max(0.0f, normalizedDuration) * length : 0.0f;
    m_fadeLeft = m_fadeTotal;
    return true;
}

quat::Quat PoseAnimator::sample(std::string_view state, std::string_view partName, float timeS) const {
    const int c = find(state);
    if (c < 0) return quat::identity();
    const PoseClip& clip = clips[static_cast<size_t>(c)];
    const float length = std::max(1e-3f, clip.length);
    for (const PoseTrack& track : clip.tracks) {
        if (track.part != partName || track.keys.empty()) continue;
        const std::vector<PoseKey>& k = track.keys;
        float t = std::fmod(timeS, length);
        if (t < 0.0f) t += length;
        // The segment holding t; past the last key the clip eases back towards the first.
        size_t i = 0;
        while (i + 1 < k.size() && k[i + 1].time <= t) ++i;
        const PoseKey& a = k[i];
        const bool wrap = i + 1 >= k.size();
        const PoseKey& b = wrap ? k.front() : k[i + 1];
        // In a 2 s clip with keys at 0.5 and 1.5, t 1.75 lies in the wrapped segment: span 1.0,
        // into 0.25.
        float span = wrap ? length - a.time + b.time : b.time - a.time;
        float into = t >= a.time ? t - a.time : t + length - a.time;
        const float u = span > 1e-4f ? mathf::clamp01(into / span) : 0.0f;
        const float eased = u * u * (3.0f - 2.0f * u);
        return quat::slerp(quat::euler(a.eulerDeg), quat::euler(b.eulerDeg), eased);
    }
    // No rotation here means the rest pose, so a fade to a clip without this part eases it back to
    // rest.
    return quat::identity();
}

PoseAnimator::Part* PoseAnimator::part(std::string_view name) {
    for (Part& p : m_parts) {
        if (p.name == name) return &p;
    }
    Object* o = object().findDescendant(name);
    if (!o) return nullptr;
    // The rest rotation is taken once, at first lookup. Adding a part can move the others in
    // memory, so don't hold the returned pointer across calls.
    m_parts.push_back({std::string(name), o->handle(), o->transform().localRotation()});
    return &m_parts.back();
}

void PoseAnimator::onStart() {
    for (const PoseClip& clip : clips) {
        for (const PoseTrack& track : clip.tracks) {
            if (!part(track.part)) {
                logf(LogLevel::Warning, "pose animator '{}': clip '{}' turns '{}', which it does not have", object().name(),
                     clip.name, track.part);
            }
        }
    }
    // A state chosen by crossFade() before the start is kept; an unknown entryState falls back to
    // the first clip.
    if (m_current < 0 && !clips.empty()) {
        const int entry = find(entryState);
        m_current = entry >= 0 ? entry : 0;
        m_time = 0.0f;
    }
    apply();
}

void PoseAnimator::onUpdate() {
    if (m_current < 0) return;
    const float dt = engine().time().deltaTime();
    m_time += dt;
    m_previousTime += dt;
    m_fadeLeft = std::max(0.0f, m_fadeLeft - dt);
    apply();
}

void PoseAnimator::apply() {
    if (m_current < 0) return;
    const std::string& now = clips[static_cast<size_t>(m_current)].name;
    // With 0.2 s left of a 0.5 s fade the new clip weighs 0.6.
    const float w = m_fadeTotal > 0.0f ? 1.0f - m_fadeLeft / m_fadeTotal : 1.0f;
    for (Part& p : m_parts) {
        Object* o = p.object.get();
        if (!o) continue;
        quat::Quat pose = sample(now, p.name, m_time);
        if (w < 1.0f && m_previous >= 0) {
            pose = quat::slerp(sample(clips[static_cast<size_t>(m_previous)].name, p.name, m_previousTime), pose, w);
        }
        // Set from the rest rotation each time, so turns don't add up over frames.
        o->transform().setLocalRotation(p.rest * pose);
    }
}

}  // namespace engine::render
