/*
 * Draws dialog parts through an immediate-mode Gui. Begin comes first in a pass: it sets the skin
 * and a scale matrix, so the other calls can take rectangles in virtual units. Frame slices a
 * style's picture into nine pieces, and Card and Button build on it. Label, Button and RichLabel
 * pass their text through measure and noteFit to record what is too wide. Function-local statics
 * keep button rectangles, label texts and overflows between frames; the Take calls empty the last
 * two.
 */
#include "game/ui/ScreenPainter.h"

#include "game/core/Config.h"

#include "engine/scene/Object.h"
#include "engine/ui/GuiSkin.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::ui::Gui;
using engine::ui::Rect;

namespace {

// The pointer is in pixels and r in virtual units, so the position is divided by the ratios first:
// at ratio 2, pixel 300 is tested as 150. The 1e-4 floor prevents a division by zero.
bool heldOn(const Gui& gui, const Rect& r) {
    const Gui::Pointer& p = gui.pointer();
    const glm::vec2 at{p.position.x / std::max(Config.WidthRatio, 1e-4f), p.position.y / std::max(Config.HeightRatio, 1e-4f)};
    return p.down && r.contains(at) && gui.enabled;
}

// Text width in virtual units as drawn on this screen: measured at the pixel size the text is
// drawn at (a shadow style of the skin), since glyph advances do not scale exactly.
float measure(Gui& gui, std::string_view text, std::string_view styleName) {
    const float k = std::max(Config.HeightRatio, 1e-4f);
    // The shadow style is added to Config.guiskin, so with another skin active the lookup by that
    // name would miss it; near scale 1 it is not needed.
    if (std::abs(k - 1.0f) < 1e-3f || !Config.guiskin || &gui.skin() != Config.guiskin.get()) {
        return gui.textSize(text, styleName).x;
    }
    const std::string name = std::string(styleName) + "@screen";
    engine::ui::GuiStyle* m = Config.guiskin->find(name);
    if (!m) {
        engine::ui::GuiStyle copy = gui.skin().style(styleName);
        copy.name = name;
        m = &Config.guiskin->add(std::move(copy));
    }
    // Set on each call, so a changed ratio takes effect on the cached copy. At ratio 1.5 a size 20
    // font is measured at 30, and 90 px comes back as 60 units.
    m->fontSize = gui.skin().style(styleName).fontSize * k;
    return gui.textSize(text, name).x / k;
}

std::vector<ScreenPainter::Overflow>& overflows() {
    static std::vector<ScreenPainter::Overflow> list;
    return list;
}

// padding.x is the left and padding.y the right margin. A 200-unit box with 10 on each side has
// room for 180; 180.4 passes within the half-unit slack, 181 is noted. The cap of 256 bounds
// memory until TakeOverflows empties the list.
void noteFit(Gui& gui, const Rect& r, std::string_view text, std::string_view styleName, float width) {
    const engine::ui::GuiStyle& st = gui.skin().style(styleName);
    const float room = r.width - st.padding.x - st.padding.y;
    if (!st.wordWrap && width > room + 0.5f && overflows().size() < 256) {
        overflows().push_back({std::string(text), std::string(styleName), width, room});
    }
}

}  // namespace

glm::vec2 ScreenPainter::VirtualSize() { return {Config.FictifWidth, Config.FictifHeight}; }

glm::vec2 ScreenPainter::Begin(Gui& gui, int depth) {
    if (Config.guiskin && &gui.skin() != Config.guiskin.get()) gui.setSkin(Config.guiskin);
    glm::mat4 m(1.0f);
    m[0][0] = Config.WidthRatio;
    m[1][1] = Config.HeightRatio;
    gui.matrix = m;
    gui.depth = depth;
    // Clears tints and the disabled state that earlier drawing may have left on the shared Gui.
    gui.color = gui.contentColor = gui.backgroundColor = glm::vec4(1.0f);
    gui.enabled = true;
    // Dialogs and menus answer the arrows, the d-pad and the stick.
    gui.navigable = true;
    return VirtualSize();
}

void ScreenPainter::Backdrop(Gui& gui, float alpha) {
    const glm::vec2 v = VirtualSize();
    const Rect all{0, 0, v.x, v.y};
    gui.backgroundColor = glm::vec4(1, 1, 1, alpha);
    gui.box(all, {}, "DialogBackdrop");
    gui.backgroundColor = glm::vec4(1.0f);
    // An invisible control under everything the dialog draws next: a tap beside the card goes
    // nowhere, not to the driving controls or the dashboard below.
    gui.color = glm::vec4(1, 1, 1, 0);
    // Keeps arrow and pad navigation off the full-screen button; the previous setting is put back
    // for the dialog's own controls.
    const bool nav = gui.navigable;
    gui.navigable = false;
    gui.button(all, {}, "DialogBackdrop");
    gui.navigable = nav;
    gui.color = glm::vec4(1.0f);
}

Rect ScreenPainter::Card(Gui& gui, float w, float h, std::string_view title) {
    const glm::vec2 v = VirtualSize();
    const Rect card{(v.x - w) * 0.5f, (v.y - h) * 0.5f, w, h};
    Frame(gui, {card.x + 3, card.y + 5, card.width, card.height}, "DialogShadow", 18.0f);
    Frame(gui, card, "DialogPanel", 18.0f);
    if (!title.empty()) {
        // The bar straddles the card's top edge, from 18 units above it to 26 below, so content of
        // a titled card has to start lower than that.
        const Rect bar{card.x + 14, card.y - 18, card.width - 28, 44};
        Frame(gui, bar, "DialogHeader", 14.0f);
        gui.label(bar, title, "DialogTitle");
    }
    return card;
}

void ScreenPainter::Frame(Gui& gui, const Rect& r, std::string_view styleName, float corner, const glm::vec4& tint) {
    const engine::ui::GuiStyle& st = gui.skin().style(styleName);
    const engine::render::TexturePtr& tex = st.normal.background;
    // With no picture to slice, the style's plain box takes the tint. The background colour then
    // goes back to white, not to its earlier value.
    if (!tex) {
        gui.backgroundColor = tint;
        gui.box(r, {}, styleName);
        gui.backgroundColor = glm::vec4(1.0f);
        return;
    }
    // Skin pictures keep their round corners in the outer quarter of each side.
    const float c = std::min({corner, r.width * 0.5f, r.height * 0.5f});
    const float t = 0.25f;
    // The corner is at most half the shorter side: a 100 x 20 rectangle asked for 18 gets 10, and
    // its middle row has no height and is skipped below. A 200 x 40 one with corner 12 has columns
    // of 12, 176 and 12.
    const float xs[4] = {r.x, r.x + c, r.x + r.width - c, r.x + r.width};
    const float ys[4] = {r.y, r.y + c, r.y + r.height - c, r.y + r.height};
    const float us[4] = {0.0f, t, 1.0f - t, 1.0f};
    const glm::vec4 saved = gui.contentColor;
    gui.contentColor = tint;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (part.width <= 0.0f || part.height <= 0.0f) continue;
            gui.drawTextureWithTexCoords(part, tex, {us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]});
        }
    }
    gui.contentColor = saved;
}

bool ScreenPainter::Button(Gui& gui, const Rect& r, std::string_view text, std::string_view style) {
    // Held: the pointer is down on it (the Gui keeps no public per-control state to ask).
    const bool held = heldOn(gui, r);
    // Buttons with the same text share one entry, and the last one drawn wins.
    Remember(std::string(text.empty() ? style : text), r);
    const glm::vec4 tint = !gui.enabled ? glm::vec4(0.55f, 0.55f, 0.55f, 1.0f)
        : held                          ? glm::vec4(0.78f, 0.78f, 0.78f, 1.0f)
                                        : glm::vec4(1.0f);
    Frame(gui, {r.x, r.y + 3, r.width, r.height}, "DialogShadow", 12.0f);
    Frame(gui, r, style, 12.0f, tint);
    // Frame has already painted the picture, so the real control adds only its text and the click.
    gui.backgroundColor = glm::vec4(1, 1, 1, 0);
    const bool clicked = gui.button(r, text, style);
    gui.backgroundColor = glm::vec4(1.0f);
    if (!text.empty()) noteFit(gui, r, text, style, measure(gui, text, style));
    return clicked;
}

namespace {

std::map<std::string, Rect>& drawnButtons() {
    static std::map<std::string, Rect> buttons;
    return buttons;
}

}  // namespace

namespace {

std::vector<std::string>& labels() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

// Empty text is still drawn but not recorded. Past 512 entries new texts are dropped until
// TakeLabels empties the list.
void ScreenPainter::Label(Gui& gui, const Rect& r, std::string_view text, std::string_view style) {
    gui.label(r, text, style);
    if (text.empty()) return;
    noteFit(gui, r, text, style, measure(gui, text, style));
    if (labels().size() < 512) labels().emplace_back(text);
}

std::vector<std::string> ScreenPainter::TakeLabels() {
    std::vector<std::string> out;
    out.swap(labels());
    return out;
}

std::vector<ScreenPainter::Overflow> ScreenPainter::TakeOverflows() {
    std::vector<Overflow> out;
    out.swap(overflows());
    return out;
}

void ScreenPainter::Remember(const std::string& name, const Rect& r) {
    drawnButtons()[name] = {r.x * Config.WidthRatio, r.y * Config.HeightRatio, r.width * Config.WidthRatio,
                            r.height * Config.HeightRatio};
}

// Null until the name has been drawn once. The pointer leads to the stored map entry, which is not
// erased here and is overwritten by the next draw; it does not tell whether the control is still
// on screen.
const Rect* ScreenPainter::LastDrawn(const std::string& name) {
    auto it = drawnButtons().find(name);
    return it == drawnButtons().end() ? nullptr : &it->second;
}

// Here gui.button paints the picture itself, unsliced, so the held tint goes through the
// background colour. The style is the lookup key, so icons sharing a style overwrite each other's
// rectangle.
bool ScreenPainter::IconButton(Gui& gui, const Rect& r, std::string_view style) {
    Remember(std::string(style), r);
    gui.backgroundColor = heldOn(gui, r) ? glm::vec4(0.75f, 0.75f, 0.75f, 1.0f) : glm::vec4(1.0f);
    const bool clicked = gui.button(r, {}, style);
    gui.backgroundColor = glm::vec4(1.0f);
    return clicked;
}

// An existing panel decides alone: if it is off the answer is false, even with fallback true.
bool ScreenPainter::PanelUp(const engine::Component& screen, std::string_view panelName, bool fallback) {
    if (engine::Object* panel = screen.object().findDescendant(panelName)) return panel->activeInHierarchy();
    return fallback && screen.object().activeInHierarchy();
}

Rect ScreenPainter::Scaled(const Rect& r, float s) {
    const glm::vec2 c = r.center();
    return {c.x - r.width * s * 0.5f, c.y - r.height * s * 0.5f, r.width * s, r.height * s};
}

void ScreenPainter::Stars(Gui& gui, const Rect& row, int on, float scale) {
    // Dividing by 3.2 leaves at least a fifth of a star for the two gaps: a 320 x 100 row gets
    // stars of 100 with gaps of 10.
    const float side = std::min(row.height, row.width / 3.2f);
    const float gap = (row.width - 3 * side) / 2.0f;
    for (int i = 0; i < 3; ++i) {
        // The middle star sits a little higher and larger, as on a podium.
        const float lift = i == 1 ? -side * 0.12f : 0.0f;
        const float grow = i == 1 ? 1.12f : 1.0f;
        const Rect star{row.x + i * (side + gap), row.y + (row.height - side) * 0.5f + lift, side, side};
        const Rect drawn = Scaled(star, grow * std::max(scale, 0.0f));
        // At scale 0 or below nothing is drawn, so a star can grow from nothing.
        if (drawn.width <= 0.5f) continue;
        gui.box(drawn, {}, i < on ? "StarOn" : "StarOff");
    }
}

namespace {

// Names match exactly, in lower case. Six digits leave alpha at 1, and out is written only on
// success: "#80ff00" gives about 0.5, 1, 0, 1.
bool parseColor(std::string_view hex, glm::vec4& out) {
    static constexpr struct {
        const char* name;
        glm::vec4 color;
    } kNamed[] = {{"orange", {1.0f, 0.65f, 0.0f, 1.0f}}, {"red", {1, 0, 0, 1}}, {"green", {0, 0.5f, 0, 1}}, {"lime", {0, 1, 0, 1}}, {"yellow", {1, 1, 0, 1}}, {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"blue", {0, 0, 1, 1}}, {"cyan", {0, 1, 1, 1}}};
    for (const auto& n : kNamed) {
        if (hex == n.name) {
            out = n.color;
            return true;
        }
    }
    if (hex.empty() || hex[0] != '#') return false;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        char buf[3] = {hex[2 * i], hex[2 * i + 1], 0};
        char* end = nullptr;
        const long v = std::strtol(buf, &end, 16);
        if (end != buf + 2) return false;
        c[i] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

// Each colour tag ends the current run, and a stack brings the outer colour back after a nested
// one. "Win <color=red>3</color> stars" gives "Win ", a red "3" and " stars". An unclosed tag
// tints to the end; empty text gives no runs.
std::vector<ScreenPainter::Run> ScreenPainter::ParseRich(std::string_view text) {
    std::vector<Run> runs;
    std::vector<glm::vec4> stack;
    Run cur;
    // Takes the tint from the stack as it stands before the caller's push or pop, which is why
    // both callers set it again afterwards.
    auto flush = [&] {
        if (!cur.text.empty()) runs.push_back(cur);
        cur.text.clear();
        cur.tinted = !stack.empty();
        if (cur.tinted) cur.color = stack.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                glm::vec4 c;
                if (tag.rfind("color=", 0) == 0 && parseColor(tag.substr(6), c)) {
                    flush();
                    stack.push_back(c);
                    cur.tinted = true;
                    cur.color = c;
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" && !stack.empty()) {
                    flush();
                    stack.pop_back();
                    cur.tinted = !stack.empty();
                    if (cur.tinted) cur.color = stack.back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by a lone '<', an unreadable colour or a surplus "/color" tag, which
        // therefore stay visible as text.
        cur.text += text[i++];
    }
    flush();
    return runs;
}

std::string ScreenPainter::PlainText(std::string_view text) {
    std::string out;
    for (const Run& r : ParseRich(text)) out += r.text;
    return out;
}

// Tinted text is laid out by hand on one line: the runs are measured, the start is found from
// their total, then each is drawn after the last. These runs bypass Label, so TakeLabels does not
// list them, though an overflow is noted with its markup.
void ScreenPainter::RichLabel(Gui& gui, const Rect& r, std::string_view text, std::string_view styleName) {
    const std::vector<Run> runs = ParseRich(text);
    if (runs.size() == 1 && !runs[0].tinted) {
        // Plain text keeps the style's own layout, word wrap included.
        Label(gui, r, runs[0].text, styleName);
        return;
    }
    const engine::ui::GuiStyle& st = gui.skin().style(styleName);
    std::vector<float> widths;
    float total = 0.0f;
    for (const Run& run : runs) {
        widths.push_back(measure(gui, run.text, styleName));
        total += widths.back();
    }
    noteFit(gui, r, text, styleName, total);
    const int col = static_cast<int>(st.alignment) % 3;  // 0 left, 1 centre, 2 right
    float x = r.x + (col == 0 ? st.padding.x : col == 1 ? (r.width - total) * 0.5f
                                                        : r.width - total - st.padding.y);
    const glm::vec4 saved = gui.contentColor;
    for (size_t i = 0; i < runs.size(); ++i) {
        // Dividing by the style's text colour cancels it when the two are multiplied: for a 0.5
        // grey style, a run of 1.0 needs a tint of 2. The floor avoids dividing by zero.
        gui.contentColor = runs[i].tinted ? runs[i].color / glm::max(st.normal.textColor, glm::vec4(1e-3f)) : saved;
        // Each run in a box just its width (and the style's padding): the pieces join up.
        const Rect piece{x - st.padding.x - 1.0f, r.y, widths[i] + st.padding.x + st.padding.y + 2.0f, r.height};
        gui.label(piece, runs[i].text, styleName);
        // Only the text width moves x on, so neighbouring boxes overlap by their padding while the
        // glyphs meet.
        x += widths[i];
    }
    gui.contentColor = saved;
}
