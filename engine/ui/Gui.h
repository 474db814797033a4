// The immediate-mode GUI of the game's GUI passes on Dear ImGui's draw lists: label, box, button,
// repeat button, toggle, draw texture; GUI matrix, colours, depth, enabled; skins of named styles.
// GUI units from the top left. Runs headless (tests press buttons with touches); draws canvases too.
// A run nobody sees (Engine::unseen) keeps the controls and the pointer but builds no picture.
// An EngineModule (engine().module<engine::ui::Gui>()); hands its picture to the Renderer if any.
#pragma once

#include "engine/app/EngineModule.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/GuiSkin.h"
#include "engine/ui/Rect.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImDrawList;

namespace engine::ui {

class FontLibrary;

struct GuiDef {
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int fontFace = 0;
};

enum class ScaleMode { StretchToFill,
                       ScaleAndCrop,
                       ScaleToFit };
enum class FillMethod { Horizontal,
                        Vertical,
                        Radial360 };

class Gui : public EngineModule {
public:
    explicit Gui(const GuiDef& def = {});
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void beginGui(Engine& engine) override;
    void endGui(Engine& engine) override;

    // --- skins ---
    void registerSkin(GuiSkinPtr skin);
    // The registered skin of that name; null and a log line when unknown.
    GuiSkinPtr loadSkin(std::string_view name) const;
    void setSkin(GuiSkinPtr skin);
    GuiSkin& skin() const { return *m_skin; }

    // Multiplies every canvas's scale: the player's interface scale (1: canvases fill the screen
    // as their reference resolution says). Kept across passes.
    float canvasScale = 1.0f;

    // --- state, reset at the start of every GUI pass ---
    glm::mat4 matrix{1.0f};           // GUI units to pixels (scale and translation are used)
    glm::vec4 color{1.0f};            // tints everything
    glm::vec4 contentColor{1.0f};     // tints text and images
    glm::vec4 backgroundColor{1.0f};  // tints backgrounds
    bool enabled = true;              // disabled controls are dimmed and ignore the pointer
    int depth = 0;                    // lower depth draws on top and gets the pointer first
    // The next controls take part in keyboard and pad focus (arrows, d-pad, stick move it; Enter,
    // Space or the pad's A press the focused one). Off by default: a HUD button must not steal the
    // arrows that steer the car. Only the controls of the topmost depth that has any are reachable.
    bool navigable = false;

    // --- controls (call from onGui) ---
    void label(const Rect& r, std::string_view text, std::string_view style = "label");
    void box(const Rect& r, std::string_view text = {}, std::string_view style = "box");
    // True in the frame the pointer is released inside after being pressed on it.
    bool button(const Rect& r, std::string_view text, std::string_view style = "button");
    // True every frame while held down inside (from the frame after the press).
    bool repeatButton(const Rect& r, std::string_view text, std::string_view style = "button");
    // Flips on a click; returns the new value.
    bool toggle(const Rect& r, bool value, std::string_view text, std::string_view style = "toggle");
    void drawTexture(const Rect& r, const render::TexturePtr& texture, ScaleMode mode = ScaleMode::StretchToFill,
                     bool alphaBlend = true);
    // uv: the part of the texture (0..1, v down) stretched over the rectangle.
    void drawTextureWithTexCoords(const Rect& r, const render::TexturePtr& texture, const Rect& uv);
    glm::vec2 textSize(std::string_view text, std::string_view style = "label");

    // --- pointer ---
    // Whether a GUI control or canvas element covered this screen point (pixels from the top left)
    // in the last frame, or holds the pointer now: the game's touch zones ignore such touches.
    bool takesPoint(const glm::vec2& screenTopLeft) const;
    bool takesTouch(const Touch& touch) const;
    bool pointerHeld() const { return m_activeId != 0; }
    // A canvas element blocks the pointer over this screen rectangle for the next frame.
    void addPointerBlocker(const Rect& screen);

    // --- focus ---
    // Whether the keyboard or pad moved or pressed the focus lately (the highlight shows; the mouse
    // hides it again).
    bool focusShown() const { return m_focusShown; }
    // The focused control's screen rectangle in the last pass, if any.
    bool focusRect(Rect& out) const;
    // The last control drawn has the focus (screens draw their own marks, or move values with
    // left and right while it is held by a slider row).
    bool lastFocused() const { return m_lastFocused; }
    // Left/right this frame (-1, 0, 1) when the focused control takes them as its own (a value row
    // asked for it with wantsSideways before it was drawn): they do not move the focus then.
    int sideways() const { return m_sideways; }
    void wantsSideways() { m_nextSideways = true; }
    // Puts the focus on the next control drawn when nothing has it (a screen's default button).
    void preferFocus() { m_preferNext = true; }

    // --- text ---
    // Registers a text the game shows, so its glyphs are baked before it is first drawn.
    void registerText(std::string_view utf8);
    FontLibrary& fonts() { return *m_fonts; }

    // --- painting in screen pixels (canvases use these; they draw under the GUI) ---
    struct Pointer {
        glm::vec2 position{-1e9f};  // screen pixels from the top left
        bool down = false;
        bool pressed = false;   // went down this frame
        bool released = false;  // went up this frame
        bool isMouse = true;
    };
    const Pointer& pointer() const { return m_pointer; }
    void paintRect(const Rect& screen, const glm::vec4& color);
    // rotationDeg turns the picture about the rectangle's centre, counter-clockwise on screen.
    void paintImage(const Rect& screen, const render::TexturePtr& texture, const glm::vec4& color,
                    FillMethod fill = FillMethod::Horizontal, float fillAmount = 1.0f, bool clockwise = true,
                    float rotationDeg = 0.0f);
    // drawScale enlarges text baked at fontPx (animated text must not bake a size per frame).
    void paintText(const Rect& screen, std::string_view text, float fontPx, const glm::vec4& color,
                   TextAnchor anchor = TextAnchor::UpperLeft, bool wordWrap = false, float drawScale = 1.0f);
    void pushClip(const Rect& screen);
    void popClip();

    // The last pass's picture (what the renderer got).
    const render::DrawList2D& drawList() const { return m_output; }

private:
    struct Candidate {
        std::uint64_t id;
        int depth;
        int order;
    };
    struct Blocker {
        Rect rect;
    };
    ImDrawList& list();  // the list of the current depth (or the canvas list while painting canvases)
    Rect toScreen(const Rect& r) const;
    glm::vec2 toGui(const glm::vec2& screen) const;
    float scaleY() const;
    std::uint64_t controlId(std::string_view kind, std::string_view text, std::string_view style, const Rect& r);
    // Shared behaviour of the clickable controls; returns (held now, clicked now).
    std::pair<bool, bool> interact(std::uint64_t id, const Rect& screen);
    void readNavigation(Engine& engine);
    void moveFocus();
    void drawControl(const Rect& screen, const GuiStyle& style, const GuiStyleState& state, std::string_view text);
    const GuiStyle& styleOf(std::string_view name) const;
    void readPointer(Engine& engine);
    void beginLists();
    void collect(render::DrawList2D& out, ImDrawList& l);
    void* textureId(const render::TexturePtr& t);

    GuiSkinPtr m_skin;
    std::map<std::string, GuiSkinPtr, std::less<>> m_skins;
    std::unique_ptr<FontLibrary> m_fonts;
    void* m_context = nullptr;  // ImGuiContext*
    std::map<int, std::unique_ptr<ImDrawList>> m_lists;
    std::unique_ptr<ImDrawList> m_canvasList;
    bool m_inCanvas = false;
    bool m_inFrame = false;
    bool m_paints = true;  // off while nobody sees the run: controls answer, nothing is drawn
    glm::vec2 m_screen{1280, 720};
    Pointer m_pointer;
    std::uint64_t m_activeId = 0;
    std::uint64_t m_clickNext = 0;  // a press and release within one frame clicks in the next
    std::vector<Candidate> m_candidates;
    std::unordered_map<std::uint64_t, int> m_idUses;
    int m_order = 0;
    std::vector<Rect> m_takenNow, m_takenLast;
    std::unordered_map<void*, render::TexturePtr> m_frameTextures;
    render::DrawList2D m_output;

    struct Focusable {
        std::uint64_t id;
        Rect rect;
        int depth;
        bool sideways;
    };
    std::vector<Focusable> m_focusables, m_lastFocusables;
    std::uint64_t m_focusId = 0;
    Rect m_focusRectLast{};
    bool m_focusShown = false;
    bool m_lastFocused = false;
    bool m_nextSideways = false;
    bool m_preferNext = false;
    std::uint64_t m_preferredId = 0;
    int m_navX = 0, m_navY = 0;  // a move asked for this frame
    bool m_navAccept = false;
    int m_sideways = 0;
    float m_stickRepeat = 0.0f;  // s until a held stick or key moves again
    int m_stickDir = 0;          // 1 up, 2 down, 3 left, 4 right as held last frame
};

}  // namespace engine::ui
