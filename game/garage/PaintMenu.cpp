/*
 * Runs body painting in the garage, from opening the canvas to saving or leaving it. BeginPaint
 * must come first: it puts the painter's canvas on the shown car and sets infoCar and
 * FilePathTexture, which reset, save and the reflection styles rely on. After that, onGui draws
 * the active tool and turns presses into operations, most of which forward a value to the
 * TexturePainter. The scene objects' active flags are the state that links SwitchTool to onGui.
 * The colour wheel is split: drawWheel places it and onUpdate feeds it the pointer.
 */
#include "game/garage/PaintMenu.h"

#include "game/car/PaintedBody.h"
#include "game/car/ReflectionCube.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Utils.h"
#include "game/garage/GarageHost.h"
#include "game/garage/CarInfo.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/OneDecal.h"
#include "game/garage/TexturePainter.h"
#include "game/ui/ScreenPainter.h"
#include "game/ui/Toast.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

using engine::ui::Gui;
using R = engine::ui::Rect;

namespace {

constexpr int kPanelDepth = 2;  // with the garage's other panels
constexpr float kDecalCell = 54.0f;
constexpr int kDecalColumns = 4;

void show(const engine::Handle<engine::Object>& h, bool on) {
    if (engine::Object* o = h.get()) o->setActive(on);
}

// Tests the whole hierarchy, so a tool whose parent panel is hidden counts as down even if its own
// flag is on. An empty handle counts as down too.
bool up(const engine::Handle<engine::Object>& h) {
    const engine::Object* o = h.get();
    return o && o->activeInHierarchy();
}

// Converts virtual GUI units to screen pixels, with a separate ratio for each axis. With ratios
// 1.5 and 2, a rect at (100, 50) lands at (150, 100).
R toScreen(const R& r) {
    return {r.x * Config.WidthRatio, r.y * Config.HeightRatio, r.width * Config.WidthRatio, r.height * Config.HeightRatio};
}

engine::render::MeshRenderer* bodyOf(const CarInfo* info) { return info ? info->BodyRenderer.get() : nullptr; }

}  // namespace

const char* PaintMenu::ToolTitle(int tool) {
    static constexpr const char* kTitles[kToolCount] = {"油漆", "贴纸", "特效", "优化"};
    return kTitles[std::clamp(tool, 0, kToolCount - 1)];
}

const char* PaintMenu::StyleName(int style) {
    static constexpr const char* kNames[kStyleCount] = {"晴空", "黄昏", "都市", "夜色"};
    return kNames[std::clamp(style, 0, kStyleCount - 1)];
}

// The literal holds the panel's fixed labels and toast; the loops add the tool and style names. A
// new text drawn by this panel has to be added here as well, because onStart registers just this
// string with the GUI.
std::string PaintMenu::AllTexts() {
    std::string all = "画笔大小贴纸大小旋转角度返回撤销重置保存保存失败点击车身整车换色拖动喷漆选择贴纸放开贴上反光风格";
    for (int i = 0; i < kToolCount; ++i) all += ToolTitle(i);
    for (int i = 0; i < kStyleCount; ++i) all += StyleName(i);
    return all;
}

// --- life ---

void PaintMenu::onCreate() {
    // The decal list: one button per sticker, in rows of four.
    ScrollContentSize = {0.0f, 0.0f, kDecalColumns * kDecalCell, static_cast<float>(allDecals.size()) * 100.0f * 0.5f};
    allRectDecal.clear();
    engine::Object* content = ScrollContent.get();
    for (size_t i = 0; i < allDecals.size(); ++i) {
        // The object name matters: onGui looks the button up again as "Decal" plus the index under
        // ScrollContent. Without a ScrollContent the buttons hang under this object, and onGui
        // selects the decal directly instead.
        engine::Object& b = scene().createObject(fmt::format("Decal{}", i), content ? content : &object());
        auto& d = b.addComponent<OneDecal>();
        d.ID = static_cast<int>(i);
        d.imgDecal = allDecals[i];
        const int col = static_cast<int>(i) % kDecalColumns, row = static_cast<int>(i) / kDecalColumns;
        // Cells are 54 units apart and the buttons 50 wide, which leaves a gap of 4. Decal 5 falls
        // in column 1, row 1, so its rect is (54, 54, 50, 50).
        allRectDecal.push_back({col * kDecalCell, row * kDecalCell, kDecalCell - 4.0f, kDecalCell - 4.0f});
    }
    if (::ColorPicker* w = wheel()) w->myPaintMenu = handle<PaintMenu>();
}

void PaintMenu::onStart() {
    if (auto* gui = engine().module<Gui>()) gui->registerText(AllTexts());
}

TexturePainter* PaintMenu::painter() const { return myTexturePainter.get(); }

::ColorPicker* PaintMenu::wheel() const {
    engine::Object* o = ColorPicker.get();
    return o ? o->getComponent<::ColorPicker>() : nullptr;
}

void PaintMenu::click() {
    GarageHost* g = myGarage.get();
    if (g) g->click();
}

void PaintMenu::toast(std::string_view msg) {
    if (Toast* t = Config.myToast.get())
        t->showToast(msg);
    else
        Utils::Log(engine(), fmt::format("paint: {}", msg));
}

// --- operations ---

void PaintMenu::BeginPaint() {
    m_selectTool = 0;
    SwitchTool();
    // SwitchTool leaves the left arrow hidden for tool 0, but on opening both are shown. A press
    // on the left one then changes nothing, because OnClickSelectTool stops at the first tool.
    show(flecheLeft, true);
    show(flecheRight, true);

    TexturePainter* p = painter();
    GarageHost* g = myGarage.get();
    CarInfo* info = g ? g->shownCarInfo() : nullptr;
    if (!p || !info) return;
    // SaveTexture switches this object off, so it has to be switched on again at each opening.
    p->object().setActive(true);
    p->Init();
    infoCar = info->handle<CarInfo>();
    FilePathTexture = PaintedBody::PathOf(engine().def().dataDir, info->ID);

    if (engine::render::MeshRenderer* body = bodyOf(info); body && body->material) {
        // The body's present texture becomes the background to paint over, or the car's main
        // texture if it has none. It must be read before the canvas replaces it on the material
        // below, or the background would be the canvas itself.
        engine::render::TexturePtr shown = body->material->texture;
        if (!shown && info->MainTexture) shown = info->MainTexture->texture;
        p->SetBackground(shown);
        body->material->texture = p->canvasTexture;
    }

    BrushSize = defautlBrushSize;
    DecalSize = defautlDecalSize;
    DecalRotation = 0.0f;
    // Setting the members moves only the sliders; these calls carry the values to the painter.
    OnBrushSizeChanged();
    OnDecalSizeChanged();
    OnDecalRotationChanged();
    // Here the colour comes from the painter to the panel, so the brush keeps its colour from one
    // opening to the next while the sizes return to their defaults.
    SetColorPick(p->brushColor);
}

void PaintMenu::OnClickSelectTool(int sens) {
    const int next = m_selectTool + sens;
    // Stepping does not wrap around. From tool 3, a step of +1 gives 4, which is clamped back to 3
    // and returns before SwitchTool, so the strokes are not committed and undo keeps its reach.
    if (next < 0 || next >= kToolCount) {
        m_selectTool = std::clamp(next, 0, kToolCount - 1);
        return;
    }
    m_selectTool = next;
    SwitchTool();
}

void PaintMenu::SwitchTool() {
    click();
    // Everything is hidden first, so each case below needs to show only its own parts. Tool 0 gets
    // no left arrow and the last tool no right one.
    for (auto* t : {&toolPaint, &toolDecal, &toolRender, &toolRepaint}) show(*t, false);
    show(ColorPicker, false);
    TexturePainter* p = painter();
    // A tool change commits the strokes so far: undo reaches back only to here.
    if (p) p->SaveTexture(false);
    show(flecheLeft, false);
    show(flecheRight, false);
    txtSelectTool = ToolTitle(m_selectTool);
    switch (m_selectTool) {
        case 0:
            show(flecheRight, true);
            show(ColorPicker, true);
            show(toolPaint, true);
            if (p) p->SetBrushMode(Painter_BrushMode::PAINT);
            break;
        case 1:
            show(flecheLeft, true);
            show(flecheRight, true);
            show(toolDecal, true);
            if (p) p->SetBrushMode(Painter_BrushMode::DECAL);
            // Entering the sticker tool goes back to sticker 0, one frame later; a choice made
            // before then is replaced.
            startSequence(SetCursorPos());
            break;
        case 2:
            show(flecheLeft, true);
            show(flecheRight, true);
            show(toolRender, true);
            if (p) p->SetBrushMode(Painter_BrushMode::RENDER);
            break;
        default:
            show(flecheLeft, true);
            show(ColorPicker, true);
            show(toolRepaint, true);
            if (p) p->SetBrushMode(Painter_BrushMode::REPAINT);
            break;
    }
}

engine::Sequence PaintMenu::SetCursorPos() {
    co_await engine::WaitFrames{1};
    SetCurrentDecal(0);
}

// An index outside the list is ignored and the current sticker stays. The rects are read with the
// same index, so allDecals must not grow after onCreate has laid them out.
void PaintMenu::SetCurrentDecal(int id) {
    if (id < 0 || id >= static_cast<int>(allDecals.size())) return;
    currentDecal = id;
    SelectSprite = allRectDecal[static_cast<size_t>(id)];
    if (TexturePainter* p = painter()) p->SetDecalSprite(allDecals[static_cast<size_t>(id)]);
}

void PaintMenu::OnBrushSizeChanged() {
    if (TexturePainter* p = painter()) p->SetBrushSize(BrushSize);
}

void PaintMenu::OnDecalSizeChanged() {
    if (TexturePainter* p = painter()) p->SetDecalSize(DecalSize);
}

void PaintMenu::OnDecalRotationChanged() {
    if (TexturePainter* p = painter()) p->SetDecalRotation(DecalRotation);
}

// Brush and repaint share one colour, so a colour picked in one tool is already set in the other.
void PaintMenu::SetColorPick(const glm::vec4& c) {
    BrushColor = RepaintColor = c;
    if (TexturePainter* p = painter()) p->SetBrushColor(c);
}

void PaintMenu::OnUndo() {
    click();
    if (TexturePainter* p = painter()) p->UndoLastBrush();
}

void PaintMenu::ResetTexture() {
    click();
    TexturePainter* p = painter();
    CarInfo* info = infoCar.get();
    if (!p || !info) return;
    p->ClearBrushes();
    p->SetBackground(info->MainTexture ? info->MainTexture->texture : nullptr);
    // The stored body is removed at once and not on the next save, so leaving with Back does not
    // take a reset back.
    PaintedBody::Remove(engine().def().dataDir, info->ID);
    if (Config.DEBUG) Utils::Log(engine(), "Reset texture");
}

bool PaintMenu::SaveTexture() {
    click();
    TexturePainter* p = painter();
    if (!p) return false;
    // An empty path, as before a successful BeginPaint, is treated like a failed write.
    if (FilePathTexture.empty() || !p->SaveTextureOnHDD(FilePathTexture)) {
        // The strokes stay on the car and the old file on the disk: the player can try again.
        toast("保存失败");
        return false;
    }
    p->object().setActive(false);
    // Reached only after a successful write. Leaving the paint view also stops onGui from drawing
    // this panel.
    if (GarageHost* g = myGarage.get()) g->SelectCustumView(GarageHost::kViewCar);
    return true;
}

void PaintMenu::Back() {
    click();
    if (GarageHost* g = myGarage.get()) g->clickBack();
}

void PaintMenu::OnCickRenderMaterial(int effect) {
    click();
    CarInfo* info = infoCar.get();
    if (!info) return;
    engine::render::MeshRenderer* body = bodyOf(info);
    // The style is kept in a packaged object, so a temporary instance is made just to read its
    // cube and strength, then destroyed.
    if (engine::Object* holder = engine().assets().instantiate(scene(), PackagedAssets::cubeRenderer(effect))) {
        auto* cube = holder->getComponentInChildren<ReflectionCube>(true);
        if (cube && body && body->material) {
            body->material->reflection = cube->cube;
            body->material->reflectionStrength = cube->strength;
        }
        scene().destroy(*holder);
    } else {
        Utils::Log(engine(), fmt::format("paint: no reflection style {}", effect));
        // Returning here keeps a style that could not be loaded out of the settings.
        return;
    }
    // Only this car's style: the garage copies it into "renderer" when it shows the car.
    SettingsKeys::rendererOf(info->ID).write(engine().store(), effect);
    engine().store().save();
}

// --- pointer and drawing ---

void PaintMenu::onUpdate() {
    ::ColorPicker* w = wheel();
    auto* gui = engine().module<Gui>();
    if (!w || !gui) return;
    const Gui::Pointer& ptr = gui->pointer();
    const float h = static_cast<float>(engine().screen().height);
    // The GUI pointer counts y from the top, the picker from the bottom. On a screen 720 high, a
    // pointer at y 100 becomes 620.
    const glm::vec2 at{ptr.position.x, h - ptr.position.y};
    // Hit testing uses the rect that drawWheel last stored, so the wheel must have been drawn once
    // before a press can land on it. Multiplying by scaleFactor undoes the division made there.
    if (ptr.pressed && up(ColorPicker)) {
        // The whole square takes the press: its corners pick at the rim.
        const glm::vec2 corner{w->thisRect.x * w->scaleFactor, w->thisRect.y * w->scaleFactor};
        const glm::vec2 size{w->thisRect.width * w->scaleFactor, w->thisRect.height * w->scaleFactor};
        if (at.x >= corner.x && at.y >= corner.y && at.x <= corner.x + size.x && at.y <= corner.y + size.y) w->OnClickDown(at);
    } else if (w->isSelecting && ptr.down) {
        w->OnGetColor(at);  // dragging on the wheel keeps picking
    }
    // Testing for "not down" as well ends the selection even if the frame with the release was
    // missed.
    if (w->isSelecting && (ptr.released || !ptr.down)) w->OnClickUp();
}

// Draws the slider and returns true only when the value has changed, so callers can forward it to
// the painter without doing so in every pass. The id must be unique and not 0, since 0 in
// m_activeSlider means that none is held.
bool PaintMenu::slider(Gui& gui, const R& r, float& value, float lo, float hi, int id) {
    const R track{r.x, r.y + r.height * 0.5f - 9.0f, r.width, 18.0f};
    ScreenPainter::Frame(gui, track, "SliderTrack", 9);
    // An empty or reversed range puts the thumb at the left end and avoids a division by zero. For
    // brush size 0.35 between 0.12 and 1.6, t is 0.23 / 1.48, about 0.16.
    const float t = hi > lo ? std::clamp((value - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
    if (t > 0.02f) ScreenPainter::Frame(gui, {track.x + 2, track.y + 2, (track.width - 4) * t, track.height - 4}, "SliderFill", 7);
    gui.box({track.x + t * track.width - 14.0f, r.y + r.height * 0.5f - 14.0f, 28.0f, 28.0f}, {}, "SliderThumb");
    const R screen = toScreen(r);
    gui.addPointerBlocker(screen);
    ScreenPainter::Remember(fmt::format("slider{}", id), r);
    const Gui::Pointer& p = gui.pointer();
    // The whole row takes the press, not just the thin track. From then on the id holds the drag,
    // so the pointer may leave the row until it is let go.
    if (p.pressed && screen.contains(p.position)) m_activeSlider = id;
    if (m_activeSlider == id && !p.down) m_activeSlider = 0;
    if (m_activeSlider != id) return false;
    const R trackScreen = toScreen(track);
    const float k = std::clamp((p.position.x - trackScreen.x) / std::max(trackScreen.width, 1.0f), 0.0f, 1.0f);
    // The pointer's share of the track is mapped back to the range: halfway along the brush slider
    // gives 0.12 + 0.5 * 1.48 = 0.86.
    const float v = lo + k * (hi - lo);
    if (v == value) return false;
    value = v;
    return true;
}

void PaintMenu::drawWheel(Gui& gui, const R& r, const glm::vec4& swatch) {
    ::ColorPicker* w = wheel();
    if (!w) return;
    // The picker works in screen pixels from the bottom left, with the wheel's corner as pivot.
    const R screen = toScreen(r);
    const float h = static_cast<float>(engine().screen().height);
    w->scaleFactor = Config.WidthRatio;
    // Flips the top-left rect to a bottom-left corner. With a screen 720 high and a wheel at y 100
    // that is 200 tall, the corner is at 720 - 100 - 200 = 420, before dividing by the scale.
    w->thisRect = {screen.x / w->scaleFactor, (h - screen.y - screen.height) / w->scaleFactor, r.width, r.height};
    if (w->imgColorPick) gui.drawTexture(r, w->imgColorPick, engine::ui::ScaleMode::StretchToFill);
    gui.addPointerBlocker(screen);
    ScreenPainter::Remember("ColorWheel", r);
    // A picker position of exactly (0, 0) is taken as not set yet, and no ring is drawn.
    if (w->pickerObj != glm::vec2(0.0f)) {
        // The reverse trip: from the picker's bottom-up pixels to virtual units counted from the
        // top.
        const glm::vec2 knob{w->pickerObj.x / Config.WidthRatio, (h - w->pickerObj.y) / Config.HeightRatio};
        // The ring is built once and kept. White peaks at radius 11 and black at 13.5 around the
        // centre, each fading over about a pixel, so the ring stands out on light and dark colours
        // alike. Alpha is the stronger of the two, which leaves the middle clear and the picked
        // colour visible.
        if (!m_ring) {
            m_ring = engine::render::Texture::create(32, 32);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const float d = glm::length(glm::vec2(x + 0.5f - 16.0f, y + 0.5f - 16.0f));
                    const float white = std::clamp(1.5f - std::abs(d - 11.0f), 0.0f, 1.0f);
                    const float black = std::clamp(1.5f - std::abs(d - 13.5f), 0.0f, 1.0f);
                    m_ring->setPixel(x, y, {white, white, white, std::max(white, black)});
                }
            }
            m_ring->filter = engine::render::TextureFilter::Linear;
            m_ring->apply();
        }
        gui.drawTexture({knob.x - 12, knob.y - 12, 24, 24}, m_ring);
    }
    if (!m_swatch) m_swatch = engine::render::Texture::create(4, 4);
    // The chip is opaque whatever alpha the colour carries, so the comparison uses the same opaque
    // value that fill writes.
    if (m_swatch->getPixel(0, 0) != glm::vec4(glm::vec3(swatch), 1.0f)) {
        m_swatch->fill(glm::vec4(glm::vec3(swatch), 1.0f));
        m_swatch->apply();
    }
    const R chip{r.x - 44, r.y + r.height - 36, 36, 36};
    ScreenPainter::Frame(gui, ScreenPainter::Inset(chip, -3, -3), "DialogInset", 8);
    gui.drawTexture(chip, m_swatch);
}

void PaintMenu::onGui() {
    auto* gui = engine().module<Gui>();
    GarageHost* g = myGarage.get();
    if (!gui || !g || g->StepView != GarageHost::kViewPaint) return;
    const glm::vec2 v = ScreenPainter::Begin(*gui, kPanelDepth);

    // Title and the tool arrows.
    const R head{v.x * 0.5f - 110, 14, 220, 50};
    ScreenPainter::Frame(*gui, head, "DialogHeader", 14);
    ScreenPainter::Label(*gui, head, txtSelectTool, "DialogTitle");
    // A press on an arrow ends this pass, because SwitchTool has just changed the title and the
    // panels that are up. The next pass draws the new tool from the start.
    if (up(flecheLeft) && ScreenPainter::IconButton(*gui, {head.x - 64, 11, 56, 56}, "HudArrowLeft")) {
        OnClickSelectTool(-1);
        return;
    }
    if (up(flecheRight) && ScreenPainter::IconButton(*gui, {head.x + head.width + 8, 11, 56, 56}, "HudArrowRight")) {
        OnClickSelectTool(1);
        return;
    }

    // The tool's panel on the right, clear of the car.
    const R panel{v.x - 250, 78, 234, std::min(300.0f, v.y - 78 - 86)};
    ScreenPainter::Frame(*gui, panel, "DialogPanel", 14);
    // Blockers are given in screen pixels, unlike the drawing around them, hence the conversion.
    gui->addPointerBlocker(toScreen(panel));
    const float x0 = panel.x + 14, w0 = panel.width - 28;
    if (up(toolPaint) || up(toolRepaint)) {
        const bool paint = up(toolPaint);
        // The 120 units held back leave room for the label and slider under the wheel. A panel 300
        // high gives the full 168, one of 276 gives 156.
        const float side = std::min(168.0f, panel.height - 120.0f);
        drawWheel(*gui, {panel.x + panel.width - side - 14, panel.y + 12, side, side}, paint ? BrushColor : RepaintColor);
        const float y = panel.y + side + 22;
        if (paint) {
            ScreenPainter::Label(*gui, {x0, y, w0, 26}, "画笔大小", "DialogText");
            if (slider(*gui, {x0 + 10, y + 28, w0 - 20, 40}, BrushSize, brushSizeMin, brushSizeMax, 1)) OnBrushSizeChanged();
        } else {
            ScreenPainter::Label(*gui, {x0, y + 10, w0, 40}, "点击车身整车换色", "DialogTextCenter");
        }
    }
    if (up(toolDecal)) {
        // The stored rects assume cells of 54, but the panel's inner width of 206 allows only
        // 51.5, so positions and sizes are scaled by 51.5 / 54. A 50-unit button becomes about
        // 47.7 wide.
        const float cell = std::min(kDecalCell, w0 / kDecalColumns);
        for (size_t i = 0; i < allDecals.size() && i < allRectDecal.size(); ++i) {
            const R& a = allRectDecal[i];
            const R b{x0 + a.x * cell / kDecalCell, panel.y + 12 + a.y * cell / kDecalCell, a.width * cell / kDecalCell,
                      a.height * cell / kDecalCell};
            const std::string name = fmt::format("Decal{}", i);
            if (ScreenPainter::Button(*gui, b, {}, static_cast<int>(i) == currentDecal ? "ButtonGold" : "ButtonGray")) {
                click();
                // The press goes through the scene's button object when there is one; its
                // OnClickDecal ends in the paint tools' SetCurrentDecal with the same index.
                // Otherwise the index is set directly.
                engine::Object* o = ScrollContent.get() ? ScrollContent.get()->findChild(name) : nullptr;
                if (OneDecal* d = o ? o->getComponent<OneDecal>() : nullptr)
                    d->OnClickDecal();
                else
                    SetCurrentDecal(static_cast<int>(i));
            }
            ScreenPainter::Remember(name, b);
            // Drawn after the button so that the picture lies on top of it.
            gui->drawTexture(ScreenPainter::Inset(b, 5, 5), allDecals[i], engine::ui::ScaleMode::ScaleToFit);
        }
        // Rounded up so that a partly filled row still takes its space: 9 decals make 2.25, hence
        // 3 rows. The sliders below start from this.
        const float rows = std::ceil(static_cast<float>(allDecals.size()) / kDecalColumns);
        float y = panel.y + 16 + rows * cell;
        ScreenPainter::Label(*gui, {x0, y, w0, 24}, "贴纸大小", "DialogText");
        if (slider(*gui, {x0 + 10, y + 22, w0 - 20, 36}, DecalSize, decalSizeMin, decalSizeMax, 2)) OnDecalSizeChanged();
        y += 60;
        ScreenPainter::Label(*gui, {x0, y, w0, 24}, "旋转角度", "DialogText");
        if (slider(*gui, {x0 + 10, y + 22, w0 - 20, 36}, DecalRotation, 0.0f, decalRotationMax, 3)) OnDecalRotationChanged();
    }
    if (up(toolRender)) {
        const CarInfo* info = infoCar.get();
        // Read from the store in each pass, so the highlight follows a new choice as soon as
        // OnCickRenderMaterial has written it.
        const int current = info ? SettingsKeys::rendererOf(info->ID).read(engine().store()) : 0;
        ScreenPainter::Label(*gui, {x0, panel.y + 8, w0, 30}, "反光风格", "DialogTextCenter");
        // 50 units go to the heading and margin, and the styles share the rest. A panel of 300
        // gives rows of 56, one of 200 gives 37.5.
        const float rowH = std::min(56.0f, (panel.height - 50) / kStyleCount);
        for (int i = 0; i < kStyleCount; ++i) {
            const R b{x0, panel.y + 44 + i * rowH, w0, rowH - 8};
            if (ScreenPainter::Button(*gui, b, StyleName(i), i == current ? "ButtonGreen" : "ButtonGray")) {
                OnCickRenderMaterial(i);
                break;
            }
        }
    }

    // Leaving, undo, reset and save along the bottom.
    if (ScreenPainter::Button(*gui, {16, v.y - 70, 120, 54}, "返回", "ButtonBlue")) {
        Back();
        return;
    }
    const bool undoable = painter() && !painter()->allBrushes.empty();
    const bool was = gui->enabled;
    // Only the undo button is greyed out when there are no strokes. The former state is put back
    // right after it, so reset and save stay usable.
    gui->enabled = undoable;
    if (ScreenPainter::Button(*gui, {146, v.y - 70, 110, 54}, "撤销", "ButtonGray")) OnUndo();
    gui->enabled = was;
    if (ScreenPainter::Button(*gui, {266, v.y - 70, 110, 54}, "重置", "ButtonRed")) ResetTexture();
    // The result can be ignored here: a failed save shows its own toast and leaves the view open.
    if (ScreenPainter::Button(*gui, {v.x - 176, v.y - 70, 160, 54}, "保存", "ButtonGreen")) SaveTexture();
}
