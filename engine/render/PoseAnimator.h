// A small state machine of looping pose clips for a figure built of parts: each clip turns named
// descendants of the object (their rest rotation times a keyed rotation) over its length, and a
// cross-fade blends the pose that was showing into the new state over a share of the new clip's
// length. Owned by the figure's object; knows nothing of what the figure is.
#pragma once

#include "engine/base/Quat.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

struct PoseKey {
    float time = 0.0f;         // s into the clip
    glm::vec3 eulerDeg{0.0f};  // added to the part's rest rotation
};

struct PoseTrack {
    std::string part;           // a descendant's name
    std::vector<PoseKey> keys;  // by time; the last eases back into the first as the clip loops
};

struct PoseClip {
    std::string name;
    float length = 1.0f;  // s, > 0
    std::vector<PoseTrack> tracks;
};

class PoseAnimator : public Component {
public:
    std::vector<PoseClip> clips;
    std::string entryState;  // plays from the first frame (the first clip if empty or unknown)

    // Blends to the named state over normalizedDuration of its clip's length (0: at once). An
    // unknown state is logged and changes nothing.
    bool crossFade(std::string_view state, float normalizedDuration);
    const std::string& currentState() const;
    bool fading() const { return m_fadeLeft > 0.0f; }
    // The rotation a part of the current state shows this frame, relative to its rest pose.
    quat::Quat sample(std::string_view state, std::string_view part, float timeS) const;

    void onStart() override;
    void onUpdate() override;

private:
    struct Part {
        std::string name;
        Handle<Object> object;
        quat::Quat rest;
    };
    int find(std::string_view state) const;
    Part* part(std::string_view name);
    void apply();

    std::vector<Part> m_parts;
    int m_current = -1, m_previous = -1;
    float m_time = 0.0f, m_previousTime = 0.0f;
    float m_fadeLeft = 0.0f, m_fadeTotal = 0.0f;
};

}  // namespace engine::render
