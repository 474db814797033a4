// Drawing shared by the dialogs and notices, through the engine's Gui in the current pass: the
// virtual GUI space (times Config.WidthRatio), a touch-swallowing backdrop, nine-sliced cards and
// buttons, "<color=…>" rich text, stars. Keeps only what tests read back (buttons, overflows).
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Gui.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <map>
#include <string_view>
#include <vector>

class ScreenPainter {
public:
    using Rect = engine::ui::Rect;
    // Under the HUD's own buttons (depth 0: the pause button stays usable over the pause dialog),
    // over the map and the dashboard (depth 2).
    static constexpr int kDialogDepth = 1;

    // Sets the skin, the virtual-space matrix and the dialog depth; returns the virtual size.
    static glm::vec2 Begin(engine::ui::Gui& gui, int depth = kDialogDepth);
    static glm::vec2 VirtualSize();

    // Dims the whole screen and swallows touches that miss the dialog's own controls.
    static void Backdrop(engine::ui::Gui& gui, float alpha = 0.6f);
    // A centred card of w x h units with an optional title bar; returns the card's rectangle.
    static Rect Card(engine::ui::Gui& gui, float w, float h, std::string_view title = {});
    // Draws the style's background nine-sliced (corners of `corner` units stay round).
    static void Frame(engine::ui::Gui& gui, const Rect& r, std::string_view style, float corner = 12.0f,
                      const glm::vec4& tint = glm::vec4(1.0f));
    // A button with a nine-sliced background, darker while held; true when clicked.
    static bool Button(engine::ui::Gui& gui, const Rect& r, std::string_view text, std::string_view style);
    // A round picture button (its style's background, square), darker while held.
    static bool IconButton(engine::ui::Gui& gui, const Rect& r, std::string_view style);
    // Whether a screen's panel is up: its child panel object (named as the dialog switcher names
    // it) is on; a screen built without one falls back to its own flag.
    static bool PanelUp(const engine::Component& screen, std::string_view panelName, bool fallback);
    // Three stars side by side, the first `on` lit, each scaled about its centre.
    static void Stars(engine::ui::Gui& gui, const Rect& row, int on, float scale = 1.0f);

    struct Run {
        std::string text;
        glm::vec4 color{1.0f};
        bool tinted = false;  // false: the style's own colour
    };
    // Splits "<color=#00ff00ff>…</color>" markup into runs; unknown tags are kept as text.
    static std::vector<Run> ParseRich(std::string_view text);
    // One line of rich text, aligned in r as the style says (left, centre or right).
    static void RichLabel(engine::ui::Gui& gui, const Rect& r, std::string_view text, std::string_view style);
    // The text without its markup.
    static std::string PlainText(std::string_view text);

    // Where each button was last drawn, in screen pixels, by its text (or its style when it has
    // none, or a name given with Remember): lets a scripted touch find a control wherever the
    // layout puts it on this screen.
    static void Remember(const std::string& name, const Rect& virtualRect);
    static const Rect* LastDrawn(const std::string& name);

    // A label that also notes when its text is wider than its box (word-wrapped styles excepted).
    static void Label(engine::ui::Gui& gui, const Rect& r, std::string_view text, std::string_view style);
    struct Overflow {
        std::string text;
        std::string style;
        float width = 0.0f;  // of the text, virtual units
        float room = 0.0f;   // of the box
    };
    // The overflows noted since the last call (tests look at every screen for them).
    static std::vector<Overflow> TakeOverflows();
    // The texts of the labels drawn since the last call (the first few hundred: fixed memory when
    // nobody asks).
    static std::vector<std::string> TakeLabels();

    static Rect Inset(const Rect& r, float dx, float dy) { return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy}; }
    static Rect Scaled(const Rect& r, float s);
};
