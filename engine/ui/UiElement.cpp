/*
 * Holds the tree and the anchor arithmetic behind canvas elements: place and stretch set anchors
 * and offsets, layout turns them into a rectangle inside the parent's, and find and
 * activeInHierarchy walk down and up the tree.
 */
#include "engine/ui/UiElement.h"

#include "engine/ui/UiStateAnimator.h"

namespace engine::ui {

UiElement::UiElement(std::string n) : name(std::move(n)) {}
// Defined here because deleting the unique_ptr's UiStateAnimator needs its full type, which the
// header just declares.
UiElement::~UiElement() = default;

UiElement& UiElement::place(float x, float y, float w, float h) {
    anchorMin = anchorMax = {0.0f, 0.0f};
    offsetMin = {x, y};
    offsetMax = {x + w, y + h};
    return *this;
}

UiElement& UiElement::stretch(float left, float top, float right, float bottom) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    offsetMin = {left, top};
    offsetMax = {-right, -bottom};
    return *this;
}

UiElement* UiElement::find(std::string_view n) {
    for (auto& c : m_children) {
        if (c->name == n) return c.get();
        if (UiElement* f = c->find(n)) return f;
    }
    return nullptr;
}

bool UiElement::activeInHierarchy() const {
    for (const UiElement* e = this; e; e = e->m_parent)
        if (!e->active) return false;
    return true;
}

UiStateAnimator& UiElement::animator() {
    if (!m_animator) m_animator = std::make_unique<UiStateAnimator>(*this);
    return *m_animator;
}

// In an 800 by 480 parent at (0, 0), stretch(10, 20, 30, 40) gives x 10, y 20, width 760 and
// height 420.
Rect UiElement::layout(const Rect& p) const {
    glm::vec2 a = glm::vec2(p.x, p.y) + anchorMin * glm::vec2(p.width, p.height) + offsetMin;
    glm::vec2 b = glm::vec2(p.x, p.y) + anchorMax * glm::vec2(p.width, p.height) + offsetMax;
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void UiElement::paint(Gui&, const Rect&, const glm::vec4&) {}

}  // namespace engine::ui
