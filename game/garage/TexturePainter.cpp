/*
 * Turns pointer input into stamps on a canvas texture and bakes them into a background picture of
 * the same size. onUpdate() follows the press by mode, a hit test yields a canvas point,
 * placeStamp() appends to allBrushes, and flushCanvas() draws the stamps not yet on the canvas.
 * m_drawn counts those already drawn; m_recompose asks for a rebuild from the background. The
 * cursor lives in the same pixels, so it is lifted off before stamps go down and hidden before a
 * bake.
 */
#include "game/garage/TexturePainter.h"

#include "game/car/PaintedBody.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

using engine::render::Texture;
using engine::render::TextureBlit;
using engine::render::TexturePtr;

namespace {

// A fast drag leaves samples far apart: stamps go in between at most this many screen pixels apart.
constexpr float kStrokeStepPx = 2.0f;
// Each step costs a raycast, so this bounds the work of one frame. A 1000 px jump would want 500
// steps; it gets 256, about 3.9 px apart.
constexpr int kMaxStepsPerFrame = 256;

TexturePtr square(int n) {
    auto t = Texture::create(n, n);
    t->filter = engine::render::TextureFilter::Linear;
    t->wrap = engine::render::TextureWrap::Clamp;
    return t;
}

}  // namespace

void TexturePainter::onCreate() { ensureCanvas(); }

// Can be called at any time: it rebuilds only what is absent or no longer matches canvasPixels. A
// rebuilt background starts white, so the picture it held must be set again.
void TexturePainter::ensureCanvas() {
    // The clamped value is written back, since canvasPixel() and the stamp sizes calculate with
    // this field.
    canvasPixels = std::clamp(canvasPixels, 16, Texture::kMaxSize);
    if (!canvasTexture || canvasTexture->width() != canvasPixels || canvasTexture->height() != canvasPixels) {
        canvasTexture = square(canvasPixels);
        canvasTexture->name = "paint canvas";
        m_recompose = true;
    }
    // Canvas and background must keep equal sizes: recompose() and SaveTexture() copy one onto the
    // other byte for byte.
    if (!m_background || m_background->width() != canvasPixels || m_background->height() != canvasPixels) {
        m_background = square(canvasPixels);
        m_background->filter = engine::render::TextureFilter::Mipmapped;
        m_background->fill({1.0f, 1.0f, 1.0f, 1.0f});
        m_background->name = "painted body";
        m_recompose = true;
    }
    if (!baseMaterial) baseMaterial = engine::render::Material::create();
    baseMaterial->texture = m_background;
}

// Drops the live stamps and the press state but keeps the background, so the canvas becomes a
// plain copy of it.
void TexturePainter::Init() {
    ensureCanvas();
    allBrushes.clear();
    nbBrushFromLastClick = 0;
    brushCounter = 0;
    isPainting = false;
    saving = false;
    m_cursorShown = false;
    m_haveLast = false;
    m_recompose = true;
    flushCanvas();
}

// Copies the picture into the painter's own texture; null gives plain white. Live stamps stay in
// the list and are drawn again over the new picture.
void TexturePainter::SetBackground(const TexturePtr& picture) {
    ensureCanvas();
    Texture& bg = *m_background;
    if (!picture) {
        bg.fill({1.0f, 1.0f, 1.0f, 1.0f});
    } else if (picture->width() == bg.width() && picture->height() == bg.height()) {
        std::memcpy(bg.data(), picture->data(), bg.pixels().size());
    } else {
        // Half a pixel is added to sample at pixel centres: with 1024 pixels, x = 0 reads at 0.5 /
        // 1024.
        const float n = static_cast<float>(canvasPixels);
        for (int y = 0; y < canvasPixels; ++y) {
            for (int x = 0; x < canvasPixels; ++x) bg.setPixel(x, y, picture->sample((x + 0.5f) / n, (y + 0.5f) / n));
        }
    }
    // The stored picture has no alpha: the car must not show through where a PNG had some.
    for (size_t i = 3; i < bg.pixels().size(); i += 4) bg.data()[i] = 255;
    bg.apply();
    baseMaterial->texture = m_background;
    m_recompose = true;
    flushCanvas();
}

// With canvasSize 0.5 and 1024 pixels, -0.5 maps to pixel 0 and 0 maps to (0 + 0.5) / 1 * 1024 =
// 512.
glm::vec2 TexturePainter::canvasPixel(const glm::vec2& p) const {
    const float side = 2.0f * canvasSize;
    return {(p.x + canvasSize) / side * static_cast<float>(canvasPixels), (p.y + canvasSize) / side * static_cast<float>(canvasPixels)};
}

bool TexturePainter::HitTestUVPosition(glm::vec3& out) {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return false;
    return HitTestAt(gui->pointer().position, out);
}

// The out point is written only when the result is true.
bool TexturePainter::HitTestAt(const glm::vec2& screenTopLeft, glm::vec3& out) {
    engine::render::Camera* cam = sceneCamera.get();
    auto* physics = scene().system<engine::physics::PhysicsWorld>();
    if (!cam || !physics) return false;
    const float h = static_cast<float>(engine().screen().height);
    // The pointer counts y from the top, the camera from the bottom: on a 1080 px screen, 100
    // becomes 980.
    const engine::render::Ray ray = cam->screenPointToRay({screenTopLeft.x, h - screenTopLeft.y});
    const auto hit = physics->raycast(ray.origin, ray.direction, maxRayDistance);
    if (!hit || !hit->collider) return false;
    const engine::physics::ColliderDef& def = hit->collider->def;
    // The one hit returned decides: if it is a collider of another shape, the test fails even with
    // the body behind it.
    if (def.kind != engine::physics::ShapeKind::Mesh || !def.mesh) return false;
    const float side = 2.0f * canvasSize;
    // Inverse of the texture mapping: at canvasSize 0.5 a coordinate of 0.75 gives 0.75 * 1 - 0.5
    // = 0.25.
    out = {hit->textureCoord.x * side - canvasSize, hit->textureCoord.y * side - canvasSize, 0.0f};
    return true;
}

// Copies the current settings into the stamp, so a later change of brush leaves it as it is.
// Nothing is drawn until the next flushCanvas().
void TexturePainter::placeStamp(const glm::vec2& at) {
    SaveBrushAndNb s;
    s.position = at;
    switch (mode) {
        case Painter_BrushMode::DECAL:
            s.sprite = cursorDecal;
            s.spriteSize = decalSpriteSize;
            s.scale = decalSize;
            s.rotation = decalRot;
            s.isDecal = true;
            break;
        case Painter_BrushMode::PAINT:
            s.sprite = brushSprite;
            s.spriteSize = brushSpriteSize;
            s.color = brushColor;
            brushColor.w = 1.0f;
            s.scale = brushSize;
            break;
        case Painter_BrushMode::REPAINT:
            s.sprite = repaintSprite;
            s.spriteSize = repaintSpriteSize;
            s.color = brushColor;
            // 5 * 0.4 = 2 canvas units, so 1 to each side, which equals the whole default canvas
            // side.
            s.scale = 5.0f;
            break;
        case Painter_BrushMode::RENDER:
            return;
    }
    // UndoLastBrush() reads the last stamp's number as the length of its press, so the count must
    // rise by one per stamp and restart on each press.
    ++nbBrushFromLastClick;
    s.nbBrushed = nbBrushFromLastClick;
    allBrushes.push_back(std::move(s));
    m_lastStamp = at;
}

// brushCounter counts tries, a miss included. Reaching MAX_BRUSH_COUNT bakes the list, after which
// those stamps can no longer be undone.
void TexturePainter::DoAction() {
    if (saving) return;
    glm::vec3 p;
    if (HitTestUVPosition(p)) placeStamp({p.x, p.y});
    ++brushCounter;
    if (brushCounter >= MAX_BRUSH_COUNT) SaveTexture(false);
}

// Fills the gap between the previous and the present pointer position, then leaves the end point
// to DoAction(), which applies no spacing test.
void TexturePainter::strokeTo(const glm::vec2& screen) {
    if (m_haveLast && !saving) {
        const glm::vec2 d = screen - m_lastScreen;
        // A 10 px drag gives 5 steps, and the loop tests the 4 points between the ends.
        const int steps = std::min(kMaxStepsPerFrame, static_cast<int>(glm::length(d) / kStrokeStepPx));
        // A fifth of the stamp's width in canvas units: brush size 1 with a 0.1 sprite gives 0.02,
        // about 20 pixels of 1024.
        const float spacing = 0.2f * brushSize * brushSpriteSize;
        // A bake inside the loop sets saving, which ends the fill, and DoAction() then returns at
        // once too.
        for (int i = 1; i < steps && !saving; ++i) {
            glm::vec3 p;
            if (!HitTestAt(m_lastScreen + d * (static_cast<float>(i) / static_cast<float>(steps)), p)) continue;
            if (glm::length(glm::vec2(p) - m_lastStamp) < spacing) continue;
            placeStamp({p.x, p.y});
            ++brushCounter;
            if (brushCounter >= MAX_BRUSH_COUNT) SaveTexture(false);
        }
    }
    m_lastScreen = screen;
    m_haveLast = true;
    DoAction();
}

// Only records where the cursor belongs; flushCanvas() draws it.
void TexturePainter::UpdateBrushCursor() {
    glm::vec3 p;
    if (saving || !HitTestUVPosition(p)) {
        m_cursorShown = false;
        return;
    }
    m_cursorShown = mode == Painter_BrushMode::PAINT || mode == Painter_BrushMode::DECAL;
    m_cursorAt = {p.x, p.y};
}

void TexturePainter::onUpdate() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    const engine::ui::Gui::Pointer& ptr = gui->pointer();
    // A press starts work only if the GUI does not claim the point and the ray meets the body. The
    // ray comes last, so frames without a press cast none here.
    auto pressOnCar = [&] {
        glm::vec3 p;
        return ptr.pressed && !gui->takesPoint(ptr.position) && HitTestUVPosition(p);
    };
    switch (mode) {
        case Painter_BrushMode::PAINT:
            if (pressOnCar()) {
                nbBrushFromLastClick = 0;
                isPainting = true;
                // Without this the new stroke would be joined to the end of the previous one.
                m_haveLast = false;
            } else if ((ptr.released || !ptr.down) && isPainting) {
                isPainting = false;
                m_cursorShown = false;
            }
            if (isPainting) {
                UpdateBrushCursor();
                strokeTo(ptr.position);
            }
            break;
        case Painter_BrushMode::DECAL:
            if (pressOnCar()) {
                nbBrushFromLastClick = 0;
                isPainting = true;
            } else if ((ptr.released || !ptr.down) && isPainting) {
                // A decal is placed on release, at the pointer's last position; until then
                // dragging moves just the preview. Released off the body, it places nothing.
                DoAction();
                isPainting = false;
                m_cursorShown = false;
            }
            if (isPainting) UpdateBrushCursor();
            break;
        case Painter_BrushMode::REPAINT:
            if (pressOnCar()) {
                nbBrushFromLastClick = 0;
                isPainting = true;
                // One stamp per press; holding the button adds no more.
                DoAction();
            } else if ((ptr.released || !ptr.down) && isPainting) {
                isPainting = false;
            }
            break;
        case Painter_BrushMode::RENDER:
            isPainting = false;
            break;
    }
    flushCanvas();
}

// Makes the canvas the new background and empties the stamp list. saving then refuses new stamps
// until ShowCursor() runs 0.1 s later.
bool TexturePainter::SaveTexture(bool SaveOnHDD) {
    if (allBrushes.empty() && !SaveOnHDD) return true;
    m_cursorShown = false;
    saving = true;
    brushCounter = 0;
    // Draws the waiting stamps and removes the cursor, which would otherwise be baked into the
    // picture.
    flushCanvas();
    // The background is this painter's own picture, so a bake writes over it instead of making a
    // new texture every time.
    std::memcpy(m_background->data(), canvasTexture->data(), canvasTexture->pixels().size());
    m_background->apply();
    baseMaterial->texture = m_background;
    ClearBrushes();
    m_recompose = false;  // the canvas already is the new background
    bool ok = true;
    // The bake has already happened, so a failed write returns false but the stamps are still
    // merged.
    if (SaveOnHDD) ok = SaveTextureToFile(*m_background);
    invoke("ShowCursor", 0.1f, [this] { ShowCursor(); });
    return ok;
}

void TexturePainter::ClearBrushes() {
    allBrushes.clear();
    nbBrushFromLastClick = 0;
    m_drawn = 0;
    m_recompose = true;
}

bool TexturePainter::SaveTextureOnHDD(const std::string& filePath) {
    currentFilePath = filePath;
    return SaveTexture(true);
}

bool TexturePainter::SaveTextureToFile(const Texture& savedTexture) {
    if (currentFilePath.empty()) return false;
    const bool ok = PaintedBody::SaveAt(savedTexture, currentFilePath);
    if (ok && Config.DEBUG) Utils::Log(engine(), "Save texture : " + currentFilePath);
    return ok;
}

// Just ends the pause after a bake; the cursor reappears with the next UpdateBrushCursor() that
// hits.
void TexturePainter::ShowCursor() { saving = false; }

void TexturePainter::SetBrushMode(Painter_BrushMode brushMode) {
    mode = brushMode;
    if (mode == Painter_BrushMode::REPAINT || mode == Painter_BrushMode::RENDER) m_cursorShown = false;
}

void TexturePainter::SetBrushSize(float newBrushSize) { brushSize = newBrushSize; }

void TexturePainter::SetBrushColor(const glm::vec4& c) { brushColor = c; }

void TexturePainter::SetDecalSprite(const TexturePtr& s) { cursorDecal = s; }

// Searches from the back. The pointer goes stale as soon as allBrushes grows or shrinks, so use it
// at once.
SaveBrushAndNb* TexturePainter::newestDecal() {
    for (auto it = allBrushes.rbegin(); it != allBrushes.rend(); ++it) {
        if (IsADecal(*it)) return &*it;
    }
    return nullptr;
}

// Sets the size for coming decals and resizes the newest live one. A value of 3 gives scale 0.3,
// or 1.2 canvas units with the default sprite size.
void TexturePainter::SetDecalSize(float newSize) {
    decalSize = newSize * 0.1f;
    if (SaveBrushAndNb* d = newestDecal(); d && d->scale != decalSize) {
        d->scale = decalSize;
        // The old decal is already in the canvas pixels, so it can only go by rebuilding. The
        // comparison above spares that when the value is unchanged.
        m_recompose = true;
    }
}

void TexturePainter::SetDecalRotation(float newY) {
    decalRot = newY;
    if (SaveBrushAndNb* d = newestDecal(); d && d->rotation != decalRot) {
        d->rotation = decalRot;
        m_recompose = true;
    }
}

void TexturePainter::UndoLastBrush() {
    if (allBrushes.empty()) return;
    // For stamps numbered 1, 2, 3, 1, 2 the last says 2, so two go and the earlier press keeps its
    // three.
    const auto n = static_cast<size_t>(std::max(allBrushes.back().nbBrushed, 1));
    if (allBrushes.size() < n) return;
    allBrushes.resize(allBrushes.size() - n);
    brushCounter = std::max(0, brushCounter - static_cast<int>(n));
    m_recompose = true;
    flushCanvas();
}

// --- the canvas ---

void TexturePainter::drawStamp(const SaveBrushAndNb& s) {
    if (!s.sprite) return;
    // Canvas units to pixels: a decal at scale 0.1 and sprite size 4 covers 0.4 of the default
    // canvas, or 409.6 pixels.
    const float px = s.scale * s.spriteSize / (2.0f * canvasSize) * static_cast<float>(canvasPixels);
    TextureBlit::drawSprite(*canvasTexture, *s.sprite, canvasPixel(s.position), {px, px}, s.rotation, s.color);
}

// Must run before new stamps are drawn: restoring the saved pixels afterwards would wipe out parts
// of them.
void TexturePainter::eraseCursor() {
    if (m_cursorRect.empty()) return;
    TextureBlit::restoreRect(*canvasTexture, m_cursorRect, m_underCursor);
    m_cursorRect = {};
    m_changed = true;
}

void TexturePainter::drawCursor() {
    if (!m_cursorShown || saving) return;
    const bool decal = mode == Painter_BrushMode::DECAL;
    const TexturePtr& sprite = decal ? cursorDecal : cursorPaint;
    if (!sprite) return;
    const float scale = decal ? decalSize : brushSize;
    const float size = (decal ? decalSpriteSize : brushSpriteSize) * scale / (2.0f * canvasSize) * static_cast<float>(canvasPixels);
    const float rot = decal ? decalRot : 0.0f;
    const glm::vec2 c = canvasPixel(m_cursorAt);
    // Bounds, saved pixels and the drawing share centre, size and rotation, so the restore covers
    // what the sprite touched.
    m_cursorRect = TextureBlit::spriteBounds(*canvasTexture, c, {size, size}, rot);
    m_underCursor = TextureBlit::saveRect(*canvasTexture, m_cursorRect);
    // A decal shows as it will be placed; the brush ring in the brush's colour.
    TextureBlit::drawSprite(*canvasTexture, *sprite, c, {size, size}, rot, decal ? glm::vec4(1.0f) : glm::vec4(glm::vec3(brushColor), 1.0f));
    m_changed = true;
}

void TexturePainter::recompose() {
    // The saved pixels belong to the old canvas; forgetting the rectangle keeps them from being
    // put back over the new one.
    m_cursorRect = {};
    std::memcpy(canvasTexture->data(), m_background->data(), canvasTexture->pixels().size());
    m_drawn = 0;
    m_recompose = false;
    m_changed = true;
}

// The order matters: cursor off, rebuild if asked, missing stamps in list order, cursor on top,
// then apply() if any pixel changed.
void TexturePainter::flushCanvas() {
    ensureCanvas();
    eraseCursor();
    // More stamps drawn than listed means the list shrank, and drawn pixels can only be removed by
    // a rebuild.
    if (m_recompose || m_drawn > allBrushes.size()) recompose();
    for (; m_drawn < allBrushes.size(); ++m_drawn) {
        drawStamp(allBrushes[m_drawn]);
        m_changed = true;
    }
    drawCursor();
    if (m_changed) canvasTexture->apply();
    m_changed = false;
}
