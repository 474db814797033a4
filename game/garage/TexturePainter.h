// The paint shop's canvas painter: a touch on the car is cast on the body's mesh collider and its
// texture coordinate becomes a point of the canvas, where brush, decal and repaint stamps go. The
// canvas is the body picture at its own resolution, composed on the CPU (background + live stamps
// + cursor) so the car shows it at once, headless runs paint the same pixels, and the stored
// picture is exactly what was shown. Live stamps can be undone press by press until a bake makes
// them part of the background. Lives on an object under the paint panel; PaintMenu drives it.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureBlit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine::render {
class Camera;
}

enum class Painter_BrushMode { PAINT = 0,
                               DECAL = 1,
                               REPAINT = 2,
                               RENDER = 3 };

// One live stamp: where it sits on the canvas and how it is drawn, and its place in its press.
struct SaveBrushAndNb {
    glm::vec2 position{0.0f};  // canvas point, -canvasSize..canvasSize
    float scale = 1.0f;
    float rotation = 0.0f;  // degrees, applied as -rotation about the canvas z axis
    glm::vec4 color{1.0f};
    engine::render::TexturePtr sprite;
    float spriteSize = 0.1f;  // canvas units at scale 1
    int nbBrushed = 0;        // 1-based within its press
    bool isDecal = false;
};

class TexturePainter : public engine::Component {
public:
    // --- scene data ---
    engine::Handle<engine::render::Camera> sceneCamera;  // the garage camera: rays from the screen
    // Half the canvas side in canvas units (the canvas camera's orthographic size): texture
    // coordinates 0..1 fill -canvasSize..canvasSize around the brush container.
    float canvasSize = 0.5f;
    int canvasPixels = 1024;  // the canvas and the stored picture are this square
    engine::render::TexturePtr cursorPaint, cursorDecal;
    engine::render::TexturePtr brushSprite, repaintSprite;  // the paint and repaint stamps
    // Canvas units covered by each stamp at scale 1.
    float brushSpriteSize = 0.1f;
    float decalSpriteSize = 4.0f;    // decals are scaled by the slider value x 0.1
    float repaintSpriteSize = 0.4f;  // at scale 5 it covers the canvas from any point
    float maxRayDistance = 200.0f;   // m

    // --- state ---
    engine::render::TexturePtr canvasTexture;  // what the car shows while painting
    engine::render::MaterialPtr baseMaterial;  // its texture is the background under the stamps
    Painter_BrushMode mode = Painter_BrushMode::PAINT;
    float brushSize = 0.0f;
    glm::vec4 brushColor{75.0f / 255.0f, 150.0f / 255.0f, 1.0f, 1.0f};
    int brushCounter = 0;
    int MAX_BRUSH_COUNT = 1000;
    float decalSize = 0.0f;
    float decalRot = 0.0f;
    bool saving = false;
    bool isPainting = false;
    std::vector<SaveBrushAndNb> allBrushes;
    int nbBrushFromLastClick = 0;
    std::string currentFilePath;

    void onCreate() override;
    void onUpdate() override;

    void Init();
    // The canvas point under the pointer (z = 0); false when the ray misses the body's mesh.
    bool HitTestUVPosition(glm::vec3& uvWorldPosition);
    bool HitTestAt(const glm::vec2& screenTopLeft, glm::vec3& uvWorldPosition);
    void DoAction();
    void UpdateBrushCursor();
    // Bakes the live stamps into the background; with SaveOnHDD also writes currentFilePath.
    // False only when the file could not be written (the old file is kept).
    bool SaveTexture(bool SaveOnHDD);
    void ClearBrushes();
    bool SaveTextureOnHDD(const std::string& filePath);
    bool SaveTextureToFile(const engine::render::Texture& savedTexture);
    void ShowCursor();
    void SetBrushMode(Painter_BrushMode brushMode);
    void SetBrushSize(float newBrushSize);
    void SetBrushColor(const glm::vec4& c);
    void SetDecalSprite(const engine::render::TexturePtr& s);
    void SetDecalSize(float newSize);
    void SetDecalRotation(float newY);
    static bool IsADecal(const SaveBrushAndNb& s) { return s.isDecal; }
    void UndoLastBrush();

    // Starts painting over this picture (stored or stock; resampled to the canvas size).
    void SetBackground(const engine::render::TexturePtr& picture);
    // Canvas pixel of a canvas point.
    glm::vec2 canvasPixel(const glm::vec2& canvasPoint) const;
    bool cursorShown() const { return m_cursorShown; }
    // The stamp placed at a canvas point in the current mode, as DoAction would place it.
    void placeStamp(const glm::vec2& canvasPoint);

private:
    void ensureCanvas();
    void eraseCursor();
    void drawCursor();
    void drawStamp(const SaveBrushAndNb& s);
    void recompose();
    void flushCanvas();
    void strokeTo(const glm::vec2& screenTopLeft);
    SaveBrushAndNb* newestDecal();

    engine::render::TexturePtr m_background;  // run-time copy, never the stock picture
    size_t m_drawn = 0;                       // live stamps already on the canvas
    bool m_recompose = false;
    bool m_changed = false;
    bool m_cursorShown = false;
    glm::vec2 m_cursorAt{0.0f};
    engine::render::PixelRect m_cursorRect;
    std::vector<std::uint8_t> m_underCursor;
    bool m_haveLast = false;
    glm::vec2 m_lastScreen{0.0f};
    glm::vec2 m_lastStamp{0.0f};
};
