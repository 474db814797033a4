/*
 * Paints the game's interface pictures in code and files them, with the text styles, under fixed
 * names in one skin. The helpers build on one another: text() sets font and colour, picture() adds
 * a background, and button() replaces the pressed one. Register is the way in: it opens a
 * PictureBook, lets Build do the painting while the book is open, and hands the finished skin to
 * the Gui. The book knows pictures only by their position and size, so Build has to paint in the
 * same order on each start of a build.
 */
#include "content/gui/MainGuiSkin.h"

#include "content/city/CourseShapes.h"
#include "content/gui/PictureBook.h"
#include "content/gui/SkinPainter.h"

#include "engine/app/Engine.h"
#include "engine/ui/Gui.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

#include <string>

namespace content {
namespace {

using engine::ui::GuiStyle;
using engine::ui::TextAnchor;
using TP = engine::render::TexturePtr;

// One argument fills all four components, so alpha is 1 as well.
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 kPale{0.80f, 0.86f, 0.95f, 1.0f};

GuiStyle text(const char* name, float size, TextAnchor anchor, glm::vec4 color = kWhite) {
    return MainGuiSkin::TextStyle(name, size, anchor, color);
}

// The same texture goes into all four states, so the control looks the same when hovered or
// pressed. Use button() where a press should show.
GuiStyle picture(const char* name, const TP& tex, float size = MainGuiSkin::kNormal) {
    GuiStyle s = text(name, size, TextAnchor::MiddleCenter);
    s.normal.background = s.hover.background = s.active.background = s.onNormal.background = tex;
    return s;
}

// Starts as a picture and then replaces the active state only; hover and onNormal keep the normal
// texture.
GuiStyle button(const char* name, const TP& normal, const TP& pressed) {
    GuiStyle s = picture(name, normal);
    s.active.background = pressed;
    s.padding = {6, 6, 2, 2};
    return s;
}

// The alpha applies to both ends of the gradient but not to the rim, which brings its own. A panel
// with alpha 0.9 and a rim of 0.55 keeps the rim at 0.55.
TP panel(glm::vec3 top, glm::vec3 bottom, glm::vec4 rim, float alpha = 1.0f, float gloss = 0.18f) {
    return SkinPainter::Panel(64, {top, alpha}, {bottom, alpha}, rim, 0.035f, gloss);
}

}  // namespace

// Writes the colour into each of the four states, since a state left out would keep its default
// text colour. Backgrounds are not touched, so callers can add them afterwards.
engine::ui::GuiStyle MainGuiSkin::TextStyle(const char* name, float size, engine::ui::TextAnchor anchor,
                                            const glm::vec4& color) {
    engine::ui::GuiStyle s;
    s.name = name;
    s.fontSize = size;
    s.alignment = anchor;
    s.normal.textColor = s.hover.textColor = s.active.textColor = s.onNormal.textColor = color;
    return s;
}

engine::ui::GuiSkinPtr MainGuiSkin::Build() {
    auto skin = engine::ui::GuiSkin::create(kName);

    // Defaults of the controls the game draws without a style of its own.
    skin->add(text("label", kNormal, TextAnchor::UpperLeft));
    {
        // The pressed panel swaps the top and bottom colours, which turns the gradient over and
        // makes the button look pushed in. C++ does not fix which of the two arguments is painted
        // first; the book's key holds the build stamp, so pages are only reused by a build with
        // the same order.
        GuiStyle b = button("button", panel({0.30f, 0.55f, 0.95f}, {0.12f, 0.32f, 0.72f}, {0.8f, 0.9f, 1.0f, 0.8f}),
                            panel({0.12f, 0.32f, 0.72f}, {0.30f, 0.55f, 0.95f}, {0.8f, 0.9f, 1.0f, 0.8f}));
        skin->add(b);
    }

    // Dialog frames.
    {
        // A flat colour instead of a painted picture, so this style takes no page in the picture
        // book.
        GuiStyle back = text("DialogBackdrop", kNormal, TextAnchor::MiddleCenter);
        back.normal.backgroundColor = back.hover.backgroundColor = back.active.backgroundColor = {0.02f, 0.03f, 0.08f, 1.0f};
        skin->add(back);
    }
    // Calls SkinPainter directly because panel() fixes the rim width at 0.035, and the shadow
    // wants neither rim nor gloss. Both ends have the same colour, so there is no gradient.
    skin->add(picture("DialogShadow", SkinPainter::Panel(64, {0, 0, 0, 0.45f}, {0, 0, 0, 0.45f}, {0, 0, 0, 0}, 0.0f, 0.0f)));
    skin->add(picture("DialogPanel", panel({0.13f, 0.20f, 0.36f}, {0.06f, 0.09f, 0.19f}, {0.45f, 0.70f, 1.0f, 0.9f}, 0.97f, 0.10f)));
    skin->add(picture("DialogHeader", panel({1.0f, 0.70f, 0.18f}, {0.90f, 0.42f, 0.05f}, {1.0f, 0.95f, 0.75f, 0.9f})));
    skin->add(picture("DialogHeaderRed", panel({0.95f, 0.35f, 0.30f}, {0.70f, 0.12f, 0.10f}, {1.0f, 0.80f, 0.75f, 0.9f})));
    // Darker at the top than at the bottom, the reverse of DialogPanel, and without gloss, so the
    // area looks sunk into the dialog.
    skin->add(picture("DialogInset", panel({0.04f, 0.07f, 0.15f}, {0.07f, 0.11f, 0.22f}, {0.30f, 0.45f, 0.70f, 0.6f}, 0.9f, 0.0f)));
    skin->add(text("DialogTitle", kTitle, TextAnchor::MiddleCenter));
    skin->add(text("DialogSubtitle", kNormal, TextAnchor::MiddleCenter, kGold));
    skin->add(text("DialogText", kNormal, TextAnchor::MiddleLeft));
    skin->add(text("DialogTextCenter", kNormal, TextAnchor::MiddleCenter));
    skin->add(text("DialogTextRight", kNormal, TextAnchor::MiddleRight));
    skin->add(text("DialogValue", kNormal, TextAnchor::MiddleRight, kGold));
    skin->add(text("DialogNumber", kBig, TextAnchor::MiddleCenter, kGold));
    {
        GuiStyle s = text("DialogSmall", kSmall, TextAnchor::MiddleCenter, kPale);
        // text() has no parameter for wrapping, so it is set on the style before add().
        s.wordWrap = true;
        skin->add(s);
        GuiStyle r = text("DialogReason", kNormal, TextAnchor::MiddleCenter);
        r.wordWrap = true;
        skin->add(r);
    }

    // Buttons: the start and continue buttons green, the way out red, the rest blue or grey.
    const glm::vec4 rim{1.0f, 1.0f, 1.0f, 0.55f};
    // The pressed gradient begins with the normal one's bottom colour and ends a little darker
    // than its top: green runs 0.85 to 0.55 at rest and 0.55 to 0.75 when pressed. The other
    // coloured buttons follow the same pattern.
    skin->add(button("ButtonGreen", panel({0.45f, 0.85f, 0.30f}, {0.13f, 0.55f, 0.12f}, rim),
                     panel({0.13f, 0.55f, 0.12f}, {0.35f, 0.75f, 0.25f}, rim)));
    skin->add(button("ButtonBlue", panel({0.35f, 0.62f, 1.0f}, {0.12f, 0.33f, 0.78f}, rim),
                     panel({0.12f, 0.33f, 0.78f}, {0.30f, 0.55f, 0.95f}, rim)));
    skin->add(button("ButtonRed", panel({1.0f, 0.45f, 0.35f}, {0.75f, 0.15f, 0.12f}, rim),
                     panel({0.75f, 0.15f, 0.12f}, {0.95f, 0.40f, 0.30f}, rim)));
    skin->add(button("ButtonGray", panel({0.45f, 0.50f, 0.60f}, {0.25f, 0.29f, 0.37f}, rim),
                     panel({0.25f, 0.29f, 0.37f}, {0.40f, 0.45f, 0.55f}, rim)));
    skin->add(button("ButtonGold", panel({1.0f, 0.85f, 0.30f}, {0.88f, 0.52f, 0.05f}, rim),
                     panel({0.88f, 0.52f, 0.05f}, {1.0f, 0.80f, 0.25f}, rim)));
    // A picture and not a button, so pressing it does not change its look. The round icons below
    // work the same way.
    skin->add(picture("ButtonClose", SkinPainter::RoundIcon(64, {0.85f, 0.20f, 0.15f, 1.0f}, SkinPainter::CrossGlyph)));
    // Shared by the icons below. Where an icon has an "Off" twin, the glyph is the same and only
    // the face changes from green to grey.
    const glm::vec4 blue{0.20f, 0.45f, 0.90f, 1.0f}, green{0.25f, 0.70f, 0.20f, 1.0f}, grey{0.30f, 0.34f, 0.42f, 1.0f};
    skin->add(picture("IconPlay", SkinPainter::RoundIcon(64, green, SkinPainter::PlayGlyph)));
    skin->add(picture("IconRetry", SkinPainter::RoundIcon(64, blue, SkinPainter::RetryGlyph)));
    skin->add(picture("IconHome", SkinPainter::RoundIcon(64, blue, SkinPainter::HomeGlyph)));
    skin->add(picture("IconGarage", SkinPainter::RoundIcon(64, blue, SkinPainter::GarageGlyph)));
    skin->add(picture("IconSound", SkinPainter::RoundIcon(64, green, SkinPainter::SpeakerGlyph)));
    skin->add(picture("IconSoundOff", SkinPainter::RoundIcon(64, grey, SkinPainter::SpeakerGlyph)));
    skin->add(picture("IconMusic", SkinPainter::RoundIcon(64, green, SkinPainter::NoteGlyph)));
    skin->add(picture("IconMusicOff", SkinPainter::RoundIcon(64, grey, SkinPainter::NoteGlyph)));
    skin->add(picture("IconLeftHand", SkinPainter::RoundIcon(64, green, SkinPainter::LeftHandGlyph)));
    skin->add(picture("IconLeftHandOff", SkinPainter::RoundIcon(64, grey, SkinPainter::LeftHandGlyph)));
    skin->add(picture("OptionOn", SkinPainter::Icon(48, {0.35f, 0.85f, 0.30f, 1.0f}, SkinPainter::CheckGlyph)));
    // Dark above and lighter below, so the track reads as a groove. The fill that lies on it uses
    // ButtonGreen's colours with a clear rim.
    skin->add(picture("SliderTrack", panel({0.05f, 0.08f, 0.16f}, {0.15f, 0.20f, 0.32f}, {0.4f, 0.6f, 0.9f, 0.7f}, 1.0f, 0.0f)));
    skin->add(picture("SliderFill", panel({0.45f, 0.85f, 0.30f}, {0.13f, 0.55f, 0.12f}, {0, 0, 0, 0}, 1.0f, 0.2f)));
    // A glyph function gets a point of the picture and returns how much of the mark covers it.
    // Zero everywhere leaves a plain disc.
    skin->add(picture("SliderThumb", SkinPainter::RoundIcon(64, {0.95f, 0.95f, 1.0f, 1.0f}, [](glm::vec2) { return 0.0f; })));

    // Stars, coins and the mission list.
    skin->add(picture("StarOn", SkinPainter::Star(96, {1.0f, 0.80f, 0.12f, 1.0f}, {0.55f, 0.30f, 0.0f, 1.0f})));
    skin->add(picture("StarOff", SkinPainter::Star(96, {0.22f, 0.26f, 0.34f, 1.0f}, {0.08f, 0.10f, 0.16f, 0.9f})));
    skin->add(picture("Coin", SkinPainter::Coin(64)));
    skin->add(picture("Warning", SkinPainter::Icon(48, {0.90f, 0.15f, 0.10f, 1.0f}, SkinPainter::WarningGlyph)));
    skin->add(picture("ListEntry", panel({0.22f, 0.32f, 0.52f}, {0.10f, 0.15f, 0.28f}, {0.6f, 0.8f, 1.0f, 0.7f})));
    // The eight courses seen from above, for the list's entries ("Track1" .. "Track8").
    for (int spot = 1; spot <= 8; ++spot) {
        const std::string name = "Track" + std::to_string(spot);
        // Drawn from the course's own line, not from a stored image, so the thumbnail follows the
        // shape in CourseShapes. It is 112 x 64, where the icons are square.
        GuiStyle t = picture("", SkinPainter::TrackThumb(city::CourseShapes::forSpot(spot).line, 112, 64));
        t.name = name;
        skin->add(t);
    }
    skin->add(text("ListNumber", kTitle, TextAnchor::MiddleCenter));
    skin->add(text("ListGoal", kSmall, TextAnchor::MiddleCenter, kGold));
    skin->add(text("ListGoalTitle", kSmall, TextAnchor::MiddleCenter, kPale));
    skin->add(text("ListPrize", kNormal, TextAnchor::MiddleLeft, kGold));

    // Toast and the celebration.
    skin->add(picture("ToastBox", panel({0.10f, 0.10f, 0.12f}, {0.02f, 0.02f, 0.04f}, {1, 1, 1, 0.35f}, 0.88f, 0.05f)));
    skin->add(text("ToastText", kNormal, TextAnchor::MiddleCenter));
    skin->add(text("AchievementTitle", kBig, TextAnchor::MiddleCenter, kGold));
    // The three names are also those of the child objects that DialogScene gives the Achievement;
    // only the colour differs between the pictures.
    skin->add(picture("Firework1", SkinPainter::Glow(32, {1.0f, 0.35f, 0.25f, 1.0f})));
    skin->add(picture("Firework2", SkinPainter::Glow(32, {0.35f, 0.75f, 1.0f, 1.0f})));
    skin->add(picture("Firework3", SkinPainter::Glow(32, {1.0f, 0.90f, 0.30f, 1.0f})));

    // The driving screen: HUD buttons and labels (their code sizes some fonts to the screen).
    skin->add(picture("PauseBT", SkinPainter::RoundIcon(96, {0.10f, 0.14f, 0.24f, 0.75f}, SkinPainter::PauseGlyph)));
    skin->add(picture("GarageBT", SkinPainter::RoundIcon(96, {0.10f, 0.14f, 0.24f, 0.75f}, SkinPainter::GarageGlyph)));
    {
        // Blue at rest and orange when pressed. MissionsBTActive below exchanges the two, so each
        // one's pressed picture shows the other's resting colours.
        GuiStyle m = button("MissionsBT", panel({0.35f, 0.62f, 1.0f}, {0.12f, 0.33f, 0.78f}, rim, 0.9f),
                            panel({1.0f, 0.70f, 0.18f}, {0.90f, 0.42f, 0.05f}, rim, 0.9f));
        m.fontSize = kNormal;
        m.wordWrap = true;
        skin->add(m);
    }
    {
        GuiStyle m = button("MissionsBTActive", panel({1.0f, 0.70f, 0.18f}, {0.90f, 0.42f, 0.05f}, rim, 0.95f),
                            panel({0.35f, 0.62f, 1.0f}, {0.12f, 0.33f, 0.78f}, rim, 0.9f));
        m.fontSize = kNormal;
        m.wordWrap = true;
        skin->add(m);
    }
    // The dashboard's marks: a needle on a dial for the speed, a drop for the fuel.
    skin->add(picture("HudSpeedMark", SkinPainter::RoundIcon(48, {0.12f, 0.33f, 0.78f, 1.0f}, [](glm::vec2 p) {
                          // Glyph points run from 0 to 1 with y growing downwards. The dial's
                          // centre lies below the middle to leave room for the arc above it.
                          const glm::vec2 d = p - glm::vec2(0.5f, 0.62f);
                          // A band between radii 0.215 and 0.305. The test on d.y cuts it off just
                          // below the centre, which leaves an open arc instead of a full circle.
                          const float ring = std::abs(glm::length(d) - 0.26f) < 0.045f && d.y < 0.05f ? 1.0f : 0.0f;
                          const glm::vec2 n = glm::vec2(0.68f, 0.40f) - glm::vec2(0.5f, 0.62f);
                          // Projects the point onto the needle and clamps to its ends, so the
                          // distance below is to the segment and not to an endless line. For p =
                          // (0.59, 0.51), d is (0.09, -0.11) and n is (0.18, -0.22), so t = 0.0404
                          // / 0.0808 = 0.5; d - n * t is zero and the point is on the needle.
                          const float t = std::clamp(glm::dot(d, n) / glm::dot(n, n), 0.0f, 1.0f);
                          const float needle = glm::length(d - n * t) < 0.04f ? 1.0f : 0.0f;
                          return std::max(ring, needle);
                      })));
    skin->add(picture("HudFuelMark", SkinPainter::RoundIcon(48, {0.78f, 0.45f, 0.05f, 1.0f}, [](glm::vec2 p) {
                          // A drop: a disc with a point on top.
                          const glm::vec2 c{0.5f, 0.6f};
                          const float r = 0.17f;
                          if (glm::length(p - c) < r) return 1.0f;
                          // The half-width shrinks from r at the disc's centre to nothing at the
                          // tip, y = 0.26. At p = (0.55, 0.43), h is 0.17 / 0.34 = 0.5 and the
                          // half-width 0.085; the point is 0.05 off the axis, so it belongs to the
                          // drop although it lies just outside the disc.
                          const float h = (c.y - p.y) / 0.34f;  // 0 at the disc's centre, 1 at the tip
                          return h >= 0.0f && h <= 1.0f && std::abs(p.x - c.x) < r * (1.0f - h) ? 1.0f : 0.0f;
                      })));
    // The police lights button, named as the controls layer asks for it: a beacon dome on its
    // base, on a dark face while the lights are off ("img/break0"), on a red one while they flash.
    {
        const auto beacon = [](glm::vec2 p) {
            const glm::vec2 d = p - glm::vec2(0.5f, 0.58f);
            // Only the upper half of the disc. It ends at y = 0.58 and the base starts at 0.61, so
            // a strip of the face separates the two.
            const float dome = d.y < 0.0f && glm::length(d) < 0.2f ? 1.0f : 0.0f;
            const float base = std::abs(p.x - 0.5f) < 0.27f && p.y > 0.61f && p.y < 0.69f ? 1.0f : 0.0f;
            return std::max(dome, base);
        };
        skin->add(picture("img/break0", SkinPainter::RoundIcon(96, {0.16f, 0.17f, 0.20f, 0.75f}, beacon)));
        skin->add(picture("img/break1", SkinPainter::RoundIcon(96, {0.88f, 0.14f, 0.12f, 0.92f}, beacon)));
    }
    // The touch pads' arrows.
    skin->add(picture("HudArrowUp", SkinPainter::Icon(48, {1, 1, 1, 0.85f}, [](glm::vec2 p) {
                          // The half-width equals the distance below the tip at y = 0.3. At y =
                          // 0.5 the arrow covers x from 0.3 to 0.7, and at its foot it is 0.8
                          // wide.
                          return p.y > 0.3f && p.y < 0.7f && std::abs(p.x - 0.5f) < (p.y - 0.3f) ? 1.0f : 0.0f;
                      })));
    skin->add(picture("HudArrowDown", SkinPainter::Icon(48, {1, 1, 1, 0.85f}, [](glm::vec2 p) {
                          // The up arrow mirrored: the width is measured from a tip at y = 0.7.
                          return p.y > 0.3f && p.y < 0.7f && std::abs(p.x - 0.5f) < (0.7f - p.y) ? 1.0f : 0.0f;
                      })));
    // The up arrow with x and y exchanged, so the tip is at x = 0.3.
    skin->add(picture("HudArrowLeft", SkinPainter::Icon(48, {1, 1, 1, 0.85f}, [](glm::vec2 p) {
                          return p.x > 0.3f && p.x < 0.7f && std::abs(p.y - 0.5f) < (p.x - 0.3f) ? 1.0f : 0.0f;
                      })));
    // The left arrow mirrored, with its tip at x = 0.7.
    skin->add(picture("HudArrowRight", SkinPainter::Icon(48, {1, 1, 1, 0.85f}, [](glm::vec2 p) {
                          return p.x > 0.3f && p.x < 0.7f && std::abs(p.y - 0.5f) < (0.7f - p.x) ? 1.0f : 0.0f;
                      })));
    skin->add(text("GameLabelSpeed", kNormal, TextAnchor::MiddleCenter));
    skin->add(text("GameLabelDist", kSmall, TextAnchor::MiddleCenter));
    skin->add(text("GameLabelMission", kSmall, TextAnchor::MiddleCenter));
    skin->add(text("CreditTitre", kBig, TextAnchor::MiddleCenter, kGold));
    {
        GuiStyle c = text("CreditText", kNormal, TextAnchor::UpperCenter);
        c.wordWrap = true;
        skin->add(c);
    }
    return skin;
}

void MainGuiSkin::Register(engine::Engine& engine) {
    auto* gui = engine.module<engine::ui::Gui>();
    // Leaves before the book is opened, so a run without a Gui neither paints nor touches the
    // cache.
    if (!gui) return;
    // A fifth of a start went into painting these; a start of the same build reads them back.
    PictureBook book(engine.cache(), "gui-skin");
    // Must run while book is alive: SkinPainter finds it through PictureBook::current(). The book
    // closes when this function ends, after the last picture has been asked for.
    gui->registerSkin(Build());
}

}  // namespace content
