// Named visual states of a canvas element ("PointGood", "PointBad", "Idle") with colour, scale and
// shift, tweened over a duration when play() switches to one. Ticked by its canvas every frame on
// unscaled time, so it animates in a paused game too. Owned by its UiElement.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <map>
#include <string>
#include <string_view>

namespace engine::ui {

class UiElement;

struct UiState {
    glm::vec4 color{1.0f};
    float scale = 1.0f;
    glm::vec2 shift{0.0f};
    float duration = 0.25f;  // s to reach this state
    std::string next;        // state to play when this one is reached (empty: stay)
};

class UiStateAnimator {
public:
    explicit UiStateAnimator(UiElement& element) : m_element(element) {}

    void addState(std::string name, UiState state);
    // Starts tweening towards the state; unknown names log once and change nothing.
    void play(std::string_view name);
    void tick(float dt);
    const std::string& current() const { return m_current; }
    bool transitioning() const { return m_t < 1.0f; }

private:
    UiElement& m_element;
    std::map<std::string, UiState, std::less<>> m_states;
    std::string m_current;
    UiState m_from;
    UiState m_to;
    float m_t = 1.0f;
};

}  // namespace engine::ui
