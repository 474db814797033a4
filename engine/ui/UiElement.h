// A node of a retained UI canvas: a rectangle anchored in its parent's (anchors 0..1 from the top
// left, offsets in canvas units), a colour, an active flag, children, and an optional state
// animator. Subclasses draw (text, image) and take the pointer (button, toggle, slider, scroll).
// Owned by its parent; the root by a UiCanvas.
#pragma once

#include "engine/ui/Gui.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ui {

class UiStateAnimator;

class UiElement {
public:
    explicit UiElement(std::string name = {});
    virtual ~UiElement();
    UiElement(const UiElement&) = delete;
    UiElement& operator=(const UiElement&) = delete;

    std::string name;
    bool active = true;
    glm::vec2 anchorMin{0.0f};  // of the parent's rectangle, (0, 0) top left
    glm::vec2 anchorMax{0.0f};
    glm::vec2 offsetMin{0.0f};  // canvas units from the anchors
    glm::vec2 offsetMax{100.0f, 30.0f};
    glm::vec4 color{1.0f};
    // Set by the animator (or code): scale about the centre and a shift, in canvas units.
    float scale = 1.0f;
    glm::vec2 shift{0.0f};
    // Takes the pointer where it is drawn, so touch zones under it stay quiet.
    bool raycastTarget = false;

    // Places the element at a fixed rectangle relative to its parent's top left.
    UiElement& place(float x, float y, float w, float h);
    // Stretches over the parent with the given insets.
    UiElement& stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto e = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *e;
        e->m_parent = this;
        m_children.push_back(std::move(e));
        return ref;
    }
    const std::vector<std::unique_ptr<UiElement>>& children() const { return m_children; }
    UiElement* parent() const { return m_parent; }
    // Depth-first by name below this element.
    UiElement* find(std::string_view name);
    template <class T>
    T* find(std::string_view name) {
        return dynamic_cast<T*>(find(name));
    }
    bool activeInHierarchy() const;

    UiStateAnimator& animator();
    UiStateAnimator* animatorIfAny() const { return m_animator.get(); }

    // Screen rectangle of the last layout (pixels from the top left).
    const Rect& screenRect() const { return m_screen; }
    // Rectangle inside the parent rectangle (canvas units), before scale and shift.
    Rect layout(const Rect& parent) const;

    // --- called by the canvas ---
    virtual void paint(Gui& gui, const Rect& screen, const glm::vec4& tint);
    // Pointer events on this element (it was hit when pressed); return true to take the event.
    virtual bool pointerDown(Gui&, const glm::vec2&) { return raycastTarget; }
    virtual void pointerDrag(Gui&, const glm::vec2& /*screen*/, const glm::vec2& /*delta*/) {}
    virtual void pointerUp(Gui&, const glm::vec2& /*screen*/, bool /*inside*/) {}
    // The offset children get inside this element (scroll content).
    virtual glm::vec2 childOffset() const { return {0.0f, 0.0f}; }
    virtual bool clipsChildren() const { return false; }
    void setScreenRect(const Rect& r) { m_screen = r; }
    // True while the pointer that went down on it is held.
    bool pressed() const { return m_pressed; }
    void setPressed(bool p) { m_pressed = p; }

private:
    std::vector<std::unique_ptr<UiElement>> m_children;
    UiElement* m_parent = nullptr;
    std::unique_ptr<UiStateAnimator> m_animator;
    Rect m_screen;
    bool m_pressed = false;
};

}  // namespace engine::ui
