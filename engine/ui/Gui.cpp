/*
 * Runs an immediate-mode GUI pass: between beginGui and endGui, control calls report input and
 * append geometry to ImGui draw lists, one for the canvases and one per depth. beginGui reads
 * pointer and keys, then lets the scene's canvases take input and paint; the game's own controls
 * follow, the interactive ones going through interact before drawControl. endGui settles which
 * control got a press and collects the lists into m_output for the renderer. Control ids carry
 * press and focus from one frame to the next, so a control's answer rests partly on the previous
 * pass.
 */
#include "engine/ui/Gui.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiCanvas.h"

#include <imgui.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::ui {
namespace {

ImU32 packColor(const glm::vec4& c) { return render::DrawList2D::pack(c); }

// Splits the anchor's number into a column (i % 3) and a row (i / 3), each turned into 0, 0.5 or
// 1. Number 5 is column 2, row 1, so {1.0, 0.5}: all the spare width goes to the left of the text
// and half the spare height above it.
glm::vec2 anchorFactor(TextAnchor a) {
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// Passing an earlier result as h continues that hash, so fnv("b", fnv("a")) equals fnv("ab").
// controlId uses this to hash several parts into one id.
std::uint64_t fnv(std::string_view s, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// The ImGui context shares the font library's atlas instead of making its own, so glyphs baked by
// m_fonts are the ones ImGui measures and draws.
Gui::Gui(const GuiDef& def)
    : m_skin(GuiSkin::create()), m_fonts(std::make_unique<FontLibrary>(def.fontPath, def.fontFace)) {
    m_context = ImGui::CreateContext(m_fonts->atlas());
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(m_context));
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Asks for the skin's sizes up front, so the first beginGui can bake them before anything is
    // drawn.
    for (float s : m_skin->fontSizes()) m_fonts->requestSize(static_cast<int>(std::lround(s)));
}

Gui::~Gui() {
    // The draw lists point into the context's shared data, so they must go before the context
    // does. The atlas belongs to m_fonts and outlives this body.
    m_lists.clear();
    m_canvasList.reset();
    ImGui::DestroyContext(static_cast<ImGuiContext*>(m_context));
}

// --- skins ---

void Gui::registerSkin(GuiSkinPtr skin) {
    if (!skin) return;
    // A skin registered under a name already in use replaces the earlier one; holders of the
    // earlier pointer keep theirs.
    std::string name = skin->name();
    m_skins[name] = std::move(skin);
}

GuiSkinPtr Gui::loadSkin(std::string_view name) const {
    auto it = m_skins.find(name);
    if (it != m_skins.end()) return it->second;
    logf(LogLevel::Warning, "gui: no skin named '{}'", name);
    return nullptr;
}

// Null goes back to a newly created default skin, so m_skin is not null after this call and
// styleOf can use it unchecked. The new skin's font sizes are requested here and baked at a later
// beginGui.
void Gui::setSkin(GuiSkinPtr skin) {
    m_skin = skin ? std::move(skin) : GuiSkin::create();
    for (float s : m_skin->fontSizes()) m_fonts->requestSize(static_cast<int>(std::lround(s)));
}

const GuiStyle& Gui::styleOf(std::string_view name) const { return m_skin->style(name); }

// --- frame ---

void Gui::readPointer(Engine& engine) {
    const Input& in = engine.input();
    Pointer p;
    // Input positions count y from the bottom and the GUI counts from the top, so y is flipped: on
    // a 720-pixel-high screen an input y of 700 becomes 20.
    float h = m_screen.y;
    if (in.touchCount() > 0) {
        // The first finger drives the GUI, as on the phone.
        const Touch* t = &in.touches().front();
        for (const Touch& other : in.touches())
            if (other.fingerId < t->fingerId) t = &other;
        p.position = {t->position.x, h - t->position.y};
        p.pressed = t->phase == TouchPhase::Began;
        p.released = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
        // On the frame a finger lifts, down is already false while released is true. interact
        // tests released for a click, so it does not need down.
        p.down = !p.released;
        p.isMouse = false;
    } else {
        glm::vec2 m = in.mousePosition();
        p.position = {m.x, h - m.y};
        p.down = in.mouseButton(0);
        p.pressed = in.mouseButtonDown(0);
        // The second test catches a press that ended without a button-up event, such as a touch
        // that vanished between frames. Without it the control would get no release for that
        // press.
        p.released = in.mouseButtonUp(0) || (m_pointer.down && !p.down);
        p.isMouse = !in.mouseAsTouch();
    }
    // A press, or a mouse move of more than 4 pixels since the last frame, hides the focus
    // highlight; smaller jitter leaves keyboard users undisturbed. This compares with the old
    // m_pointer, so it must run before the assignment below.
    if (p.pressed || (p.isMouse && glm::distance(p.position, m_pointer.position) > 4.0f)) m_focusShown = false;
    m_pointer = p;
}

void Gui::readNavigation(Engine& engine) {
    const Input& in = engine.input();
    // Directions are coded 1 up, 2 down, 3 left, 4 right, and 0 for none. dir is a fresh key or
    // D-pad press, while held below is the stick or an arrow key kept down; the D-pad does not
    // repeat.
    int dir = 0;
    if (in.keyDown(Key::Up) || in.padButtonDown(PadButton::DpadUp))
        dir = 1;
    else if (in.keyDown(Key::Down) || in.padButtonDown(PadButton::DpadDown))
        dir = 2;
    else if (in.keyDown(Key::Left) || in.padButtonDown(PadButton::DpadLeft))
        dir = 3;
    else if (in.keyDown(Key::Right) || in.padButtonDown(PadButton::DpadRight))
        dir = 4;
    // The stick (and a held arrow) repeats: once at once, then every 0.15 s after 0.4 s.
    int held = 0;
    const float sx = in.gamepadConnected() ? in.padAxis(PadAxis::LeftX) : 0.0f;
    const float sy = in.gamepadConnected() ? in.padAxis(PadAxis::LeftY) : 0.0f;
    // The stick must pass 0.6 to count, and the stronger axis wins, with ties going to vertical. A
    // stick at (0.7, 0.8) therefore reads as up.
    if (std::abs(sy) > 0.6f && std::abs(sy) >= std::abs(sx))
        held = sy > 0 ? 1 : 2;
    else if (std::abs(sx) > 0.6f)
        held = sx < 0 ? 3 : 4;
    else if (in.key(Key::Up))
        held = 1;
    else if (in.key(Key::Down))
        held = 2;
    else if (in.key(Key::Left))
        held = 3;
    else if (in.key(Key::Right))
        held = 4;
    const float dt = std::max(engine.time().unscaledDeltaTime(), 0.0f);
    if (held == 0) {
        m_stickDir = 0;
    } else if (dir == 0) {
        // A newly held direction fires at once and waits 0.4 s; after that it fires each time the
        // timer runs out and is set to 0.15 s. Changing direction starts over with the long wait.
        if (held != m_stickDir) {
            dir = held;
            m_stickRepeat = 0.4f;
        } else if ((m_stickRepeat -= dt) <= 0.0f) {
            dir = held;
            m_stickRepeat = 0.15f;
        }
        m_stickDir = held;
    } else {
        // A fresh press already moves the focus this frame. Recording it as held with the long
        // wait stops the same key from firing again on the next frame.
        m_stickDir = held;
        m_stickRepeat = 0.4f;
    }
    m_navX = dir == 3 ? -1 : dir == 4 ? 1
                                      : 0;
    // Up is -1 because GUI y grows downwards.
    m_navY = dir == 1 ? -1 : dir == 2 ? 1
                                      : 0;
    m_navAccept = in.keyDown(Key::Return) || in.keyDown(Key::KeypadEnter) || in.keyDown(Key::Space) ||
        in.padButtonDown(PadButton::A);
    m_sideways = 0;
    // moveFocus reads the first entry of m_lastFocusables, so an empty list must leave here.
    // Clearing the moves also keeps a key press from reaching a control that first appears in this
    // pass.
    if (m_lastFocusables.empty()) {
        m_navX = m_navY = 0;
        m_navAccept = false;
        return;
    }
    if (dir != 0 || m_navAccept) {
        // The first key only shows where the focus is.
        if (!m_focusShown) {
            m_focusShown = true;
            m_navX = m_navY = 0;
            m_navAccept = false;
        }
    }
    // Runs even with no direction pressed, so that a lost focus is found again and m_focusRectLast
    // follows a control that keeps its id.
    moveFocus();
}

// Works on the controls of the previous pass, since this frame's are not drawn yet. It first makes
// sure the focus sits on a control of the top layer, then hands a left or right step to a sideways
// control or moves the focus.
void Gui::moveFocus() {
    // Only the topmost layer is reachable: a dialog's buttons, not the menu under it.
    int top = m_lastFocusables.front().depth;
    for (const Focusable& f : m_lastFocusables) top = std::min(top, f.depth);
    const Focusable* cur = nullptr;
    for (const Focusable& f : m_lastFocusables)
        if (f.depth == top && f.id == m_focusId) cur = &f;
    if (!cur) {
        // Lost (a relabelled or moved control, a new screen): the nearest to where it was, or the
        // screen's preferred one, or the first.
        const Focusable* best = nullptr;
        const Focusable* preferred = nullptr;
        float bestD = 1e30f;
        for (const Focusable& f : m_lastFocusables) {
            if (f.depth != top) continue;
            if (m_preferredId != 0 && f.id == m_preferredId) preferred = &f;
            // With no focus yet, the distance is the position in the list, so the first control
            // drawn in the top layer wins with the smallest value.
            const float d = m_focusId == 0 ? static_cast<float>(&f - m_lastFocusables.data())
                                           : glm::distance(f.rect.center(), m_focusRectLast.center());
            if (d < bestD) {
                bestD = d;
                best = &f;
            }
        }
        // A control relabelled where it stood keeps the focus; a new screen starts on its choice.
        if (preferred && (m_focusId == 0 || bestD > 24.0f)) best = preferred;
        cur = best;
        if (!cur) return;
        m_focusId = cur->id;
    }
    m_focusRectLast = cur->rect;
    // A sideways control takes left and right for itself through m_sideways, and the focus stays
    // put. Up and down still leave it.
    if (cur->sideways && m_navX != 0) {
        m_sideways = m_navX;
        m_navX = 0;
    }
    if (m_navX == 0 && m_navY == 0) return;
    const glm::vec2 d(static_cast<float>(m_navX), static_cast<float>(m_navY));
    const glm::vec2 c = cur->rect.center();
    const Focusable* best = nullptr;
    float bestScore = 1e30f;
    for (const Focusable& f : m_lastFocusables) {
        if (f.depth != top || f.id == cur->id) continue;
        const glm::vec2 o = f.rect.center() - c;
        const float along = glm::dot(o, d);
        // Skips controls beside or behind the current one; the 1-pixel margin absorbs rounding
        // between controls in the same row or column.
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x != 0.0f ? o.y : o.x);
        // Straight ahead first: sideways offset weighs more than distance.
        const float score = along + across * 2.5f;
        if (score < bestScore) {
            bestScore = score;
            best = &f;
        }
    }
    if (best) {
        m_focusId = best->id;
        m_focusRectLast = best->rect;
    }
}

bool Gui::focusRect(Rect& out) const {
    for (const Focusable& f : m_lastFocusables) {
        if (f.id == m_focusId) {
            out = f.rect;
            return true;
        }
    }
    return false;
}

// Readies the lists kept from earlier frames, including those of depths that may go unused this
// time; such a list ends up with nothing to collect. The reset drops the clip and texture stacks,
// so both get a base entry again before drawing.
void Gui::beginLists() {
    auto reset = [this](ImDrawList& l) {
        l._ResetForNewFrame();
        // Past 64k vertices a list goes on in a new command with a vertex offset (16-bit indices).
        l.Flags = ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
        l.PushClipRect(ImVec2(0, 0), ImVec2(m_screen.x, m_screen.y));
        l.PushTextureID(static_cast<ImTextureID>(m_fonts->texture().get()));
    };
    if (!m_canvasList) m_canvasList = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    reset(*m_canvasList);
    for (auto& [d, l] : m_lists) reset(*l);
}

// Picks the list for the next drawing call: the canvas list while canvases run, whatever the
// depth, otherwise the one for the current depth. A depth first used in mid-frame gets its list
// here with the same setup as in beginLists, which has already run.
ImDrawList& Gui::list() {
    if (m_inCanvas) return *m_canvasList;
    auto& slot = m_lists[depth];
    if (!slot) {
        slot = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        slot->_ResetForNewFrame();
        slot->Flags = ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
        slot->PushClipRect(ImVec2(0, 0), ImVec2(m_screen.x, m_screen.y));
        slot->PushTextureID(static_cast<ImTextureID>(m_fonts->texture().get()));
    }
    return *slot;
}

// Starts the pass. The order matters: glyphs are baked before ImGui's frame opens, input is read
// against the previous pass's controls, and then the per-pass state is cleared. An unseen engine
// still gets input and canvas calls, but no ImGui frame and no geometry.
void Gui::beginGui(Engine& engine) {
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(m_context));
    // At least 1 in each direction, so a minimised window gives no zero-sized display.
    m_screen = {static_cast<float>(std::max(1, engine.screen().width)), static_cast<float>(std::max(1, engine.screen().height))};
    if (m_fonts->dirty()) m_fonts->rebuild();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(m_screen.x, m_screen.y);
    // ImGui needs a positive time step after its first frame, so a zero step is raised to 0.0001
    // s.
    io.DeltaTime = std::max(engine.time().unscaledDeltaTime(), 1e-4f);
    m_paints = !engine.unseen();
    if (m_paints) ImGui::NewFrame();
    m_inFrame = true;
    readPointer(engine);
    readNavigation(engine);
    m_focusables.clear();
    // Cleared only after readNavigation, which still needs the choice made in the previous pass.
    m_preferredId = 0;
    m_nextSideways = m_preferNext = false;
    navigable = false;
    matrix = glm::mat4(1.0f);
    color = contentColor = backgroundColor = glm::vec4(1.0f);
    enabled = true;
    depth = 0;
    m_candidates.clear();
    m_idUses.clear();
    m_order = 0;
    m_takenNow.clear();
    // This map holds a reference to each texture used in the pass, so a texture the game drops
    // after drawing it survives until the overlay is collected. The font texture is entered by
    // hand, because the lists start on it without going through textureId.
    m_frameTextures.clear();
    m_frameTextures[m_fonts->texture().get()] = m_fonts->texture();
    if (m_paints) beginLists();

    // Canvases first: they lie under the GUI and see the pointer before the game's touch zones.
    if (Scene* scene = engine.scene()) {
        auto canvases = scene->findObjectsOfType<UiCanvas>();
        // Lower sortingOrder paints first and so lies underneath; the stable sort leaves equal
        // canvases in the order the scene returned them.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](UiCanvas* a, UiCanvas* b) { return a->sortingOrder < b->sortingOrder; });
        m_inCanvas = true;
        // Input goes to the top canvas first.
        bool taken = false;
        // routePointer stands left of the ||, so canvases under one that took the pointer are
        // still called and learn of it through the flag.
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) taken = (*it)->routePointer(*this, taken) || taken;
        // Walked unpainted too: texts still ask for their glyphs (see paintText).
        for (UiCanvas* c : canvases) c->paint(*this);
        m_inCanvas = false;
    }
}

// Closes the pass; without a matching beginGui it does nothing. Press and focus bookkeeping runs
// even when nothing is painted.
void Gui::endGui(Engine& engine) {
    if (!m_inFrame) return;
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(m_context));
    // Runs before the presses are settled below, so a click stored there survives into the next
    // pass.
    if (m_clickNext && !m_pointer.pressed) m_clickNext = 0;
    if (m_paints && m_focusShown && !m_focusables.empty()) {
        // The highlight, over the focused control in its own layer.
        Rect r;
        for (const Focusable& f : m_focusables) {
            if (f.id != m_focusId) continue;
            const int saved = depth;
            depth = f.depth;
            // The border grows with the screen: 3 pixels at a height of 720, and at least 2.
            // Changing depth for a moment sends it to the focused control's own list.
            const float w = std::max(2.0f, std::round(m_screen.y / 240.0f));
            list().AddRect(ImVec2(f.rect.x - w, f.rect.y - w), ImVec2(f.rect.x + f.rect.width + w, f.rect.y + f.rect.height + w),
                           packColor(glm::vec4(1.0f, 0.86f, 0.2f, 1.0f)), w * 2.0f, 0, w);
            depth = saved;
        }
    }
    m_lastFocusables.swap(m_focusables);
    // Candidates exist only in a frame with a press. The choice waits until here because a control
    // drawn later may lie over an earlier one, so a control first looks held on the next frame.
    if (!m_candidates.empty()) {
        // Lowest depth wins; among equals the one drawn last (on top).
        auto best = std::min_element(m_candidates.begin(), m_candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.order > b.order;
        });
        m_activeId = best->id;
        // Press and release fell in the same frame, and the control has already been asked. The
        // click is kept in m_clickNext and interact delivers it in the next pass.
        if (m_pointer.released) {
            m_clickNext = m_activeId;
            m_activeId = 0;
        }
    } else if (m_pointer.released || !m_pointer.down) {
        m_activeId = 0;
    }
    m_inFrame = false;
    // The finished pass's areas stay in m_takenLast, so takesPoint can answer before the next pass
    // has drawn its controls.
    m_takenLast.swap(m_takenNow);
    m_takenNow.clear();
    if (!m_paints) return;
    ImGui::Render();
    m_output.clear();
    // Later geometry covers earlier, so the canvases go first and then the depths from highest to
    // lowest. Depth 0 thus lies over depth 5, matching the choice of press candidate above.
    collect(m_output, *m_canvasList);
    for (auto it = m_lists.rbegin(); it != m_lists.rend(); ++it) collect(m_output, *it->second);
    if (auto* r = engine.module<render::Renderer>()) r->submitOverlay(m_output);
}

// Appends one ImGui list to the shared output. Indices must then count from the start of the
// combined vertices: with 100 vertices already there and no command offset, index 3 becomes 103.
void Gui::collect(render::DrawList2D& out, ImDrawList& l) {
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const ImDrawVert& v : l.VtxBuffer) out.vertices.push_back({{v.pos.x, v.pos.y}, {v.uv.x, v.uv.y}, v.col});
    for (const ImDrawCmd& cmd : l.CmdBuffer) {
        if (cmd.ElemCount == 0 || cmd.UserCallback) continue;
        render::DrawCommand2D c;
        auto it = m_frameTextures.find(cmd.TextureId);
        c.texture = it == m_frameTextures.end() ? nullptr : it->second;
        c.clip = {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
        c.indexOffset = static_cast<std::uint32_t>(out.indices.size());
        c.indexCount = cmd.ElemCount;
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            out.indices.push_back(base + cmd.VtxOffset + l.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
        }
        // Merge with the previous command when nothing changes between them.
        if (!out.commands.empty()) {
            auto& prev = out.commands.back();
            // Merging needs the same texture and clip, and indices that follow on directly; then a
            // longer indexCount draws both in one command.
            if (prev.texture == c.texture && prev.clip == c.clip && prev.indexOffset + prev.indexCount == c.indexOffset) {
                prev.indexCount += c.indexCount;
                continue;
            }
        }
        out.commands.push_back(std::move(c));
    }
}

// Returns the raw pointer ImGui carries as its texture id and records the owner. collect turns ids
// back into textures through this map, so an id that skipped this call ends up with no texture.
void* Gui::textureId(const render::TexturePtr& t) {
    void* id = t.get();
    m_frameTextures[id] = t;
    return id;
}

// --- geometry ---

Rect Gui::toScreen(const Rect& r) const {
    // Two opposite corners are enough for a matrix of scales and offsets. min and abs keep the
    // rectangle's size positive when a scale is negative.
    glm::vec4 a = matrix * glm::vec4(r.x, r.y, 0.0f, 1.0f);
    glm::vec4 b = matrix * glm::vec4(r.x + r.width, r.y + r.height, 0.0f, 1.0f);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

glm::vec2 Gui::toGui(const glm::vec2& s) const {
    glm::vec4 g = glm::inverse(matrix) * glm::vec4(s, 0.0f, 1.0f);
    return {g.x, g.y};
}

float Gui::scaleY() const { return std::max(std::abs(matrix[1][1]), 1e-4f); }

// --- pointer ---

bool Gui::takesPoint(const glm::vec2& p) const {
    // While a control holds the press, the GUI claims all points, so a finger that slides off a
    // button does not start something in the game.
    if (m_activeId != 0) return true;
    for (const Rect& r : m_takenLast)
        if (r.contains(p)) return true;
    for (const Rect& r : m_takenNow)
        if (r.contains(p)) return true;
    return false;
}

bool Gui::takesTouch(const Touch& t) const { return takesPoint({t.position.x, m_screen.y - t.position.y}); }

void Gui::addPointerBlocker(const Rect& screen) { m_takenNow.push_back(screen); }

// Builds an id from what the control looks like and where it is, as callers pass none. Moving it
// by a pixel or changing its text makes a new id, which loses a running press; moveFocus finds the
// focus again. The rectangle is rounded so tiny float differences do not matter.
std::uint64_t Gui::controlId(std::string_view kind, std::string_view text, std::string_view style, const Rect& r) {
    std::uint64_t h = fnv(kind);
    h = fnv(text, h);
    h = fnv(style, h);
    const float v[4] = {std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height)};
    h = fnv(std::string_view(reinterpret_cast<const char*>(v), sizeof v), h);
    int n = m_idUses[h]++;  // the same control twice in a pass gets two ids
    return h + static_cast<std::uint64_t>(n) * 0x9e3779b97f4a7c15ull;
}

// Registers a control for this pass and returns {held, clicked}. A click needs a press won in an
// earlier endGui and a release inside, so sliding off before letting go cancels it. Call it once
// per control and pass, in drawing order, since the order decides between overlapping controls of
// equal depth.
std::pair<bool, bool> Gui::interact(std::uint64_t id, const Rect& screen) {
    // Done before the enabled test, so a disabled control still blocks touches meant for what lies
    // under it.
    m_takenNow.push_back(screen);
    ++m_order;
    m_lastFocused = false;
    const bool sideways = m_nextSideways;
    // Both one-shot flags are used up by this control even if it is disabled; otherwise they would
    // pass to the next one.
    m_nextSideways = false;
    if (m_preferNext) {
        if (navigable && enabled) m_preferredId = id;
        m_preferNext = false;
    }
    if (!enabled) return {false, false};
    if (navigable) {
        m_focusables.push_back({id, screen, depth, sideways});
        if (id == m_focusId) {
            m_lastFocused = true;
            if (m_navAccept) {
                // Cleared on use, so one key press clicks one control.
                m_navAccept = false;
                return {false, true};
            }
        }
    }
    bool inside = screen.contains(m_pointer.position);
    if (m_pointer.pressed && inside) m_candidates.push_back({id, depth, m_order});
    if (m_clickNext == id) return {false, true};
    bool mine = m_activeId == id;
    bool held = mine && m_pointer.down && inside;
    bool clicked = mine && m_pointer.released && inside;
    return {held, clicked};
}

// --- drawing ---

void Gui::paintRect(const Rect& s, const glm::vec4& c) {
    if (!m_paints || c.w <= 0.0f) return;
    list().AddRectFilled(ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height), packColor(c));
}

void Gui::paintImage(const Rect& s, const render::TexturePtr& texture, const glm::vec4& c, FillMethod fill,
                     float amount, bool clockwise, float rotationDeg) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (!m_paints || amount <= 0.0f || c.w <= 0.0f) return;
    ImDrawList& l = list();
    // A full turn, or an angle that is not finite, is drawn upright. The inner call passes 0
    // degrees and so does not come back into this branch.
    if (std::isfinite(rotationDeg) && std::fmod(rotationDeg, 360.0f) != 0.0f) {
        // Draw upright, then turn the vertices just written about the centre.
        const int first = l.VtxBuffer.Size;
        paintImage(s, texture, c, fill, amount, clockwise, 0.0f);
        const float a = rotationDeg * 0.017453293f, cs = std::cos(a), sn = std::sin(a);
        const glm::vec2 o = s.center();
        for (int i = first; i < l.VtxBuffer.Size; ++i) {
            ImVec2& p = l.VtxBuffer[i].pos;
            const float dx = p.x - o.x, dy = p.y - o.y;
            // y grows downwards on screen: counter-clockwise is +x towards -y.
            p = ImVec2(o.x + dx * cs + dy * sn, o.y - dx * sn + dy * cs);
        }
        return;
    }
    void* tex = texture ? textureId(texture) : textureId(m_fonts->texture());
    ImVec2 white = m_fonts->atlas()->TexUvWhitePixel;
    // Without a texture, all corners sample the atlas's white pixel, so the shape comes out in the
    // plain colour.
    auto uvAt = [&](float u, float v) { return texture ? ImVec2(u, v) : white; };
    ImU32 col = packColor(c);
    // A full radial fill is just the whole rectangle, so it takes this path too. For a vertical
    // fill of 0.25 on a height of 100, the quad starts 75 down, is 25 high and samples v from 0.75
    // to 1, so the picture is cut rather than squashed.
    if (fill == FillMethod::Horizontal || fill == FillMethod::Vertical || amount >= 1.0f) {
        Rect r = s;
        float u1 = 1.0f, v0 = 0.0f;
        if (fill == FillMethod::Horizontal) {
            r.width *= amount;
            u1 = amount;
        } else if (fill == FillMethod::Vertical) {
            // Fills from the bottom up, like a gauge.
            r.y += r.height * (1.0f - amount);
            r.height *= amount;
            v0 = 1.0f - amount;
        }
        l.AddImage(static_cast<ImTextureID>(tex), ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                   uvAt(0.0f, v0), uvAt(u1, 1.0f), col);
        return;
    }
    // Radial: a fan from the centre, starting at the top, sweeping amount of a full turn.
    l.PushTextureID(static_cast<ImTextureID>(tex));
    glm::vec2 centre = s.center();
    float hw = s.width * 0.5f, hh = s.height * 0.5f;
    // About 64 slices for a full turn and at least 4. Half a turn makes 32 triangles: 96 indices
    // and 34 vertices, the centre plus 33 on the rim. The reserved counts must match what is
    // written below.
    int steps = std::max(4, static_cast<int>(std::ceil(64.0f * amount)));
    l.PrimReserve(steps * 3, steps + 2);
    // Read after PrimReserve, which may start a new command with its own vertex offset and restart
    // this index.
    auto base = static_cast<ImDrawIdx>(l._VtxCurrentIdx);
    auto vertex = [&](float angle) {
        glm::vec2 d(std::sin(angle), -std::cos(angle));
        if (!clockwise) d.x = -d.x;
        // Stretches the direction until it meets the nearer edge. With half sizes 50 and 20,
        // straight up gives k = 20, the middle of the top edge. The 1e9 stands in for an edge the
        // ray runs parallel to.
        float k = std::min(std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f, std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f);
        glm::vec2 p = centre + d * k;
        l.PrimWriteVtx(ImVec2(p.x, p.y), uvAt((p.x - s.x) / s.width, (p.y - s.y) / s.height), col);
    };
    l.PrimWriteVtx(ImVec2(centre.x, centre.y), uvAt(0.5f, 0.5f), col);
    for (int i = 0; i <= steps; ++i) vertex(amount * 6.2831853f * static_cast<float>(i) / static_cast<float>(steps));
    for (int i = 0; i < steps; ++i) {
        l.PrimWriteIdx(base);
        l.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        l.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    l.PopTextureID();
}

void Gui::paintText(const Rect& s, std::string_view text, float fontPx, const glm::vec4& c, TextAnchor anchor,
                    bool wordWrap, float drawScale) {
    if (text.empty() || c.w <= 0.0f) return;
    int px = std::max(1, static_cast<int>(std::lround(fontPx)));
    // Glyphs are asked for even unpainted, so the atlas (and every text measured on it) is the
    // same whether or not anyone watches.
    m_fonts->addText(text);
    m_fonts->requestSize(px);
    if (!m_paints) return;
    ImFont* font = m_fonts->font(px);
    if (!font) return;
    ImDrawList& l = list();
    float wrap = wordWrap ? std::max(s.width, 1.0f) : 0.0f;
    const char* b = text.data();
    const char* e = text.data() + text.size();
    // drawScale enlarges the glyphs baked for px without asking for another size, so a scale that
    // changes from frame to frame does not add sizes to the atlas.
    const float drawPx = static_cast<float>(px) * std::max(drawScale, 0.01f);
    ImVec2 size = font->CalcTextSizeA(drawPx, 1e9f, wrap, b, e);
    glm::vec2 f = anchorFactor(anchor);
    // Whole pixels keep glyphs baked at this size sharp.
    float x = std::floor(s.x + (s.width - size.x) * f.x);
    float y = std::floor(s.y + (s.height - size.y) * f.y);
    l.PushTextureID(static_cast<ImTextureID>(m_fonts->texture().get()));
    l.AddText(font, drawPx, ImVec2(x, y), packColor(c), b, e, wrap);
    l.PopTextureID();
}

void Gui::pushClip(const Rect& s) {
    // The new clip is cut to the one around it, so a nested clip cannot draw outside its parent.
    // pushClip and popClip act on the current list, so depth must be the same at both calls.
    if (m_paints) list().PushClipRect(ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height), true);
}
void Gui::popClip() {
    if (m_paints) list().PopClipRect();
}

// Paints a control's background and then its text, in screen pixels. The callers pass a rectangle
// already through toScreen; padding and font size are in GUI units and are scaled here. A disabled
// control is drawn at half opacity.
void Gui::drawControl(const Rect& screen, const GuiStyle& style, const GuiStyleState& state, std::string_view text) {
    float dim = enabled ? 1.0f : 0.5f;
    glm::vec4 tint = color * backgroundColor;
    tint.w *= dim;
    if (state.background) {
        // A background colour with zero alpha means no tint, so the image shows in its own
        // colours. Otherwise only the colour's rgb is used, and opacity comes from tint.
        paintImage(screen, state.background, glm::vec4(glm::vec3(state.backgroundColor.w > 0 ? glm::vec3(state.backgroundColor) : glm::vec3(1.0f)), 1.0f) * tint);
    } else if (state.backgroundColor.w > 0.0f) {
        paintRect(screen, state.backgroundColor * tint);
    }
    if (text.empty()) return;
    float sy = scaleY();
    float sx = std::max(std::abs(matrix[0][0]), 1e-4f);
    // Padding is stored as left, right, top, bottom. At a scale of 2, left 10 and right 6 move the
    // text area 20 pixels in and make it 32 narrower.
    Rect inner{screen.x + style.padding.x * sx, screen.y + style.padding.z * sy,
               screen.width - (style.padding.x + style.padding.y) * sx,
               screen.height - (style.padding.z + style.padding.w) * sy};
    glm::vec4 tc = state.textColor * color * contentColor;
    tc.w *= dim;
    if (style.clipping) pushClip(screen);
    paintText(inner, text, style.fontSize * sy, tc, style.alignment, style.wordWrap);
    if (style.clipping) popClip();
}

void Gui::label(const Rect& r, std::string_view text, std::string_view styleName) {
    const GuiStyle& st = styleOf(styleName);
    drawControl(toScreen(r), st, st.normal, text);
}

void Gui::box(const Rect& r, std::string_view text, std::string_view styleName) {
    const GuiStyle& st = styleOf(styleName);
    drawControl(toScreen(r), st, st.normal, text);
}

bool Gui::button(const Rect& r, std::string_view text, std::string_view styleName) {
    const GuiStyle& st = styleOf(styleName);
    Rect s = toScreen(r);
    auto [held, clicked] = interact(controlId("button", text, styleName, r), s);
    // Hover needs a real mouse, so a finger's last position does not leave a button lit.
    bool hover = m_pointer.isMouse && enabled && s.contains(m_pointer.position);
    const GuiStyleState& state = held ? st.active : hover ? st.hover
                                                          : st.normal;
    // A held or hover look with neither colour nor image falls back to the normal one; otherwise
    // the button's background would vanish under the pointer.
    drawControl(s, st, (held || hover) && state.backgroundColor.w <= 0 && !state.background ? st.normal : state, text);
    return clicked;
}

bool Gui::repeatButton(const Rect& r, std::string_view text, std::string_view styleName) {
    const GuiStyle& st = styleOf(styleName);
    Rect s = toScreen(r);
    auto [held, clicked] = interact(controlId("repeat", text, styleName, r), s);
    drawControl(s, st, held ? st.active : st.normal, text);
    // True on each frame the press stays inside and on the release frame too, so even a press let
    // go on the very next frame counts once.
    return held || clicked;
}

bool Gui::toggle(const Rect& r, bool value, std::string_view text, std::string_view styleName) {
    const GuiStyle& st = styleOf(styleName);
    Rect s = toScreen(r);
    auto [held, clicked] = interact(controlId("toggle", text, styleName, r), s);
    // Flipped before drawing, so the new state shows in the same frame. The caller must store the
    // returned value, as the toggle keeps none.
    if (clicked) value = !value;
    drawControl(s, st, held ? st.active : value ? st.onNormal
                                                : st.normal,
                text);
    return value;
}

void Gui::drawTexture(const Rect& r, const render::TexturePtr& texture, ScaleMode mode, bool alphaBlend) {
    if (!m_paints || !texture) return;
    Rect s = toScreen(r);
    glm::vec4 tint = color * contentColor;
    if (!enabled) tint.w *= 0.5f;
    // Without alphaBlend the tint is fully opaque, even for a disabled control.
    if (!alphaBlend) tint.w = 1.0f;
    float ta = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    float ra = s.width / std::max(s.height, 1e-4f);
    void* tex = textureId(texture);
    ImDrawList& l = list();
    if (mode == ScaleMode::StretchToFill) {
        l.AddImage(static_cast<ImTextureID>(tex), ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height), ImVec2(0, 0),
                   ImVec2(1, 1), packColor(tint));
    } else if (mode == ScaleMode::ScaleToFit) {
        Rect f = s;
        // Shrinks the side with room to spare and centres the result: a 200x100 texture in a
        // 100x100 rectangle becomes 100x50, set 25 down.
        if (ra > ta)
            f.width = s.height * ta;
        else
            f.height = s.width / ta;
        f.x = s.x + (s.width - f.width) * 0.5f;
        f.y = s.y + (s.height - f.height) * 0.5f;
        l.AddImage(static_cast<ImTextureID>(tex), ImVec2(f.x, f.y), ImVec2(f.x + f.width, f.y + f.height), ImVec2(0, 0),
                   ImVec2(1, 1), packColor(tint));
    } else {
        // Crop the texture to the rectangle's aspect, centred.
        ImVec2 uv0(0, 0), uv1(1, 1);
        if (ra > ta) {
            float h = ta / ra;
            uv0.y = (1 - h) * 0.5f;
            uv1.y = 1 - uv0.y;
        } else {
            // For that same texture and rectangle w is 0.5, so u runs from 0.25 to 0.75 and the
            // outer quarters are cut off.
            float w = ra / ta;
            uv0.x = (1 - w) * 0.5f;
            uv1.x = 1 - uv0.x;
        }
        l.AddImage(static_cast<ImTextureID>(tex), ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height), uv0, uv1,
                   packColor(tint));
    }
}

void Gui::drawTextureWithTexCoords(const Rect& r, const render::TexturePtr& texture, const Rect& uv) {
    if (!m_paints || !texture) return;
    Rect s = toScreen(r);
    glm::vec4 tint = color * contentColor;
    // uv is an origin plus a size: {0.5, 0, 0.5, 1} shows the right half of the texture.
    list().AddImage(static_cast<ImTextureID>(textureId(texture)), ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height),
                    ImVec2(uv.x, uv.y), ImVec2(uv.x + uv.width, uv.y + uv.height), packColor(tint));
}

// Measures in GUI units, without the matrix or wrapping, at the style's unscaled font size. The
// text is registered for baking, but this call still measures on the current atlas, so new
// characters can change the result after the next rebuild. Before the first rebuild it returns
// zero.
glm::vec2 Gui::textSize(std::string_view text, std::string_view styleName) {
    const GuiStyle& st = styleOf(styleName);
    int px = std::max(1, static_cast<int>(std::lround(st.fontSize)));
    m_fonts->addText(text);
    ImFont* font = m_fonts->font(px);
    if (!font) return {0, 0};
    ImVec2 s = font->CalcTextSizeA(static_cast<float>(px), 1e9f, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

// Registering text before it is shown lets its characters be baked in time for the first draw.
void Gui::registerText(std::string_view utf8) { m_fonts->addText(utf8); }

}  // namespace engine::ui
