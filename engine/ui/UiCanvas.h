// A retained UI canvas: a tree of UiElements laid out in canvas units (referenceResolution's height
// is the screen's), painted under the GUI by sortingOrder; the top canvas hears the pointer first, a
// pressed element keeps it until release, and raycast targets are reported to the Gui as taken.
// A Component; disabled canvases neither draw nor take touches.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiElement.h"

#include <glm/vec2.hpp>

namespace engine::ui {

class Gui;

class UiCanvas : public Component {
public:
    UiCanvas();
    int sortingOrder = 0;                           // higher is drawn later (on top) and hears the pointer first
    glm::vec2 referenceResolution{800.0f, 480.0f};  // canvas units; y 0: one unit is one pixel

    UiElement& root() { return m_root; }
    UiElement* find(std::string_view name) { return m_root.find(name); }
    template <class T>
    T* find(std::string_view name) {
        return m_root.find<T>(name);
    }
    float scaleFactor() const;
    // Whether this canvas had the pointer this frame (pressed on one of its elements, or holding it).
    bool tookPointer() const { return m_took; }

    // Called by the Gui each frame: lays out, ticks animators and routes the pointer (unless a
    // canvas above took it); then paints.
    bool routePointer(Gui& gui, bool alreadyTaken);
    void paint(Gui& gui);

private:
    void layout(UiElement& e, const Rect& parentCanvas, float s);
    UiElement* hitTest(UiElement& e, const glm::vec2& p, const Rect* clip);
    void blockers(Gui& gui, UiElement& e, const Rect* clip);
    void paintTree(Gui& gui, UiElement& e, const glm::vec4& tint);
    void tick(UiElement& e, float dt);

    UiElement m_root{"Canvas"};
    UiElement* m_pressed = nullptr;
    glm::vec2 m_last{0.0f};
    bool m_took = false;
};

}  // namespace engine::ui
