/*
 * Runs one canvas's frame in two steps. routePointer lays out the element tree, advances the
 * animators, lays out again, then hands presses, drags and releases to the pressed element and
 * reports raycast rectangles to the Gui; paint walks the same tree. Painting relies on the screen
 * rectangles that layout stored, so routePointer has to run first. m_pressed carries the captured
 * element from frame to frame without owning it, so that element must outlive the press.
 */
#include "engine/ui/UiCanvas.h"

#include "engine/app/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiStateAnimator.h"
#include "engine/ui/UiText.h"

#include <algorithm>

namespace engine::ui {
namespace {

// Areas that do not overlap give a zero width or height; Rect::contains is then false for any
// point, so nothing under such a clip is hit.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

UiCanvas::UiCanvas() { m_root.stretch(); }

// On a 720 pixel high screen a 480 unit reference gives 1.5, and a canvasScale of 1.2 makes it
// 1.8; a canvasScale of zero or less counts as 1.
float UiCanvas::scaleFactor() const {
    if (referenceResolution.y <= 0.0f) return 1.0f;
    const Gui* gui = engine().module<Gui>();
    const float player = gui && gui->canvasScale > 0.0f ? gui->canvasScale : 1.0f;
    return static_cast<float>(engine().screen().height) / referenceResolution.y * player;
}

void UiCanvas::layout(UiElement& e, const Rect& parent, float s) {
    Rect r = e.layout(parent);
    // Children are laid out in the scaled rectangle: a 100 by 30 element at (0, 0) with scale 1.2
    // becomes 120 by 36 at (-10, -3).
    if (e.scale != 1.0f) {
        glm::vec2 c = r.center();
        r = {c.x - r.width * 0.5f * e.scale, c.y - r.height * 0.5f * e.scale, r.width * e.scale, r.height * e.scale};
    }
    r.x += e.shift.x;
    r.y += e.shift.y;
    e.setScreenRect({r.x * s, r.y * s, r.width * s, r.height * s});
    if (auto* t = dynamic_cast<UiText*>(&e)) t->pixelScale = s;
    if (auto* v = dynamic_cast<UiScrollView*>(&e)) {
        v->pixelScale = s;
        v->clampScroll();
    }
    Rect inner = r;
    glm::vec2 off = e.childOffset();
    if (auto* v = dynamic_cast<UiScrollView*>(&e)) {
        inner.width = std::max(inner.width, v->contentSize.x);
        inner.height = std::max(inner.height, v->contentSize.y);
    }
    inner.x += off.x;
    inner.y += off.y;
    for (auto& c : e.children()) layout(*c, inner, s);
}

void UiCanvas::tick(UiElement& e, float dt) {
    if (UiStateAnimator* a = e.animatorIfAny()) a->tick(dt);
    for (auto& c : e.children()) tick(*c, dt);
}

// Children are searched even when the point misses their parent, so one that sticks out can be hit
// unless a clip cuts it off.
UiElement* UiCanvas::hitTest(UiElement& e, const glm::vec2& p, const Rect* clip) {
    if (!e.active) return nullptr;
    UiElement* hit = nullptr;
    bool inClip = !clip || clip->contains(p);
    if (e.raycastTarget && inClip && e.screenRect().contains(p)) hit = &e;
    Rect own;
    const Rect* childClip = clip;
    if (e.clipsChildren()) {
        own = clip ? intersect(*clip, e.screenRect()) : e.screenRect();
        childClip = &own;
    }
    // Children are drawn over their parent: the last child hit wins.
    for (auto& c : e.children())
        if (UiElement* h = hitTest(*c, p, childClip)) hit = h;
    return hit;
}

void UiCanvas::blockers(Gui& gui, UiElement& e, const Rect* clip) {
    if (!e.active) return;
    if (e.raycastTarget) gui.addPointerBlocker(clip ? intersect(*clip, e.screenRect()) : e.screenRect());
    Rect own;
    const Rect* childClip = clip;
    if (e.clipsChildren()) {
        own = clip ? intersect(*clip, e.screenRect()) : e.screenRect();
        childClip = &own;
    }
    for (auto& c : e.children()) blockers(gui, *c, childClip);
}

bool UiCanvas::routePointer(Gui& gui, bool alreadyTaken) {
    m_took = false;
    if (!isActiveAndEnabled()) {
        if (m_pressed) m_pressed->setPressed(false);
        m_pressed = nullptr;
        return false;
    }
    float s = scaleFactor();
    const auto& scr = engine().screen();
    layout(m_root, {0.0f, 0.0f, static_cast<float>(scr.width) / s, static_cast<float>(scr.height) / s}, s);
    tick(m_root, engine().time().unscaledDeltaTime());
    // Animators may have changed scale or shift, so the rectangles are computed again before hit
    // testing, blockers and painting use them.
    layout(m_root, {0.0f, 0.0f, static_cast<float>(scr.width) / s, static_cast<float>(scr.height) / s}, s);

    const Gui::Pointer& p = gui.pointer();
    // alreadyTaken stops just a new press; an element captured earlier still gets its drags and
    // release.
    if (p.pressed && !alreadyTaken && !m_pressed) {
        UiElement* hit = hitTest(m_root, p.position, nullptr);
        // A press falls through elements that refuse it to the ones below.
        if (hit && hit->activeInHierarchy() && hit->pointerDown(gui, p.position)) {
            m_pressed = hit;
            hit->setPressed(true);
            m_last = p.position;
            m_took = true;
        }
    }
    if (m_pressed) {
        m_took = true;
        if (p.position != m_last && p.down) {
            m_pressed->pointerDrag(gui, p.position, p.position - m_last);
            m_last = p.position;
        }
        if (p.released || !p.down) {
            UiElement* e = m_pressed;
            // Cleared before pointerUp because that may run click handlers, which then find the
            // element already released.
            m_pressed = nullptr;
            e->setPressed(false);
            e->pointerUp(gui, p.position, e->screenRect().contains(p.position));
        }
    }
    blockers(gui, m_root, nullptr);
    return m_took;
}

// The tint goes down unchanged, so an element's own colour is not passed on to its children.
void UiCanvas::paintTree(Gui& gui, UiElement& e, const glm::vec4& tint) {
    if (!e.active) return;
    e.paint(gui, e.screenRect(), tint);
    if (e.children().empty()) return;
    if (e.clipsChildren()) gui.pushClip(e.screenRect());
    for (auto& c : e.children()) paintTree(gui, *c, tint);
    if (e.clipsChildren()) gui.popClip();
}

void UiCanvas::paint(Gui& gui) {
    if (!isActiveAndEnabled()) return;
    paintTree(gui, m_root, glm::vec4(1.0f));
}

}  // namespace engine::ui
