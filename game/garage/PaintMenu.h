// The garage's paint panel (view 4): four tools (paint, stickers, effects, repaint) stepped with
// two arrows, the colour wheel, size and rotation sliders, the sticker list, the reflection styles,
// undo, reset, save and back. Drives the TexturePainter on the shown car and stores the painted
// body (<data>/<ID>.Png) and the car's reflection style ("renderer-" + ID). On the object "PAINT"
// under the garage's CanvasPAINT; draws itself while that panel is up.
#pragma once

#include "engine/render/Texture.h"
#include "game/garage/PaintTools.h"

#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/Rect.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Gui;
}
class GarageHost;
class CarInfo;
class ColorPicker;
class TexturePainter;

class PaintMenu : public PaintTools {
public:
    using PaintTools::kObjectName;
    static constexpr int kToolCount = 4;
    static constexpr int kStyleCount = 4;  // reflection styles "renderer/cuberenderer0".."3"

    // --- scene data ---
    engine::Handle<TexturePainter> myTexturePainter;
    engine::Handle<GarageHost> myGarage;
    engine::Handle<engine::Object> ColorPicker;  // the colour wheel's object
    engine::Handle<engine::Object> flecheLeft, flecheRight;
    engine::Handle<engine::Object> toolPaint, toolDecal, toolRender, toolRepaint;
    engine::Handle<engine::Object> ScrollContent;  // holds one OneDecal button per decal
    std::vector<engine::render::TexturePtr> allDecals;
    float defautlBrushSize = 0.35f;
    float defautlDecalSize = 0.2f;
    // Slider ranges (the values as the painter takes them).
    float brushSizeMin = 0.12f, brushSizeMax = 1.6f;
    float decalSizeMin = 0.05f, decalSizeMax = 1.0f;
    float decalRotationMax = 360.0f;

    // --- state, as shown ---
    engine::Handle<CarInfo> infoCar;
    std::string FilePathTexture;
    std::vector<engine::ui::Rect> allRectDecal;  // the decal buttons, in the list's own units
    engine::ui::Rect ScrollContentSize;
    std::string txtSelectTool;
    glm::vec4 BrushColor{75.0f / 255.0f, 150.0f / 255.0f, 1.0f, 1.0f};
    glm::vec4 RepaintColor{75.0f / 255.0f, 150.0f / 255.0f, 1.0f, 1.0f};
    float BrushSize = 0.35f, DecalSize = 0.2f, DecalRotation = 0.0f;
    engine::ui::Rect SelectSprite;  // the highlight on the chosen decal
    int currentDecal = 0;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onGui() override;

    void BeginPaint();
    void OnClickSelectTool(int sens);
    void SwitchTool();
    void SetCurrentDecal(int id) override;
    void OnBrushSizeChanged();
    void OnDecalSizeChanged();
    void OnDecalRotationChanged();
    void SetColorPick(const glm::vec4& c) override;
    void OnUndo();
    void ResetTexture();
    // False when the picture could not be stored: the view stays open with a toast.
    bool SaveTexture();
    void OnCickRenderMaterial(int effect);
    // 返回 and the Back key: the car view without saving.
    void Back();

    int selectTool() const { return m_selectTool; }
    // Every text the panel shows, for the glyph atlas.
    static std::string AllTexts();
    static const char* ToolTitle(int tool);
    static const char* StyleName(int style);

private:
    engine::Sequence SetCursorPos();
    void click();
    void toast(std::string_view msg);
    TexturePainter* painter() const;
    ::ColorPicker* wheel() const;
    bool slider(engine::ui::Gui& gui, const engine::ui::Rect& r, float& value, float lo, float hi, int id);
    void drawWheel(engine::ui::Gui& gui, const engine::ui::Rect& r, const glm::vec4& swatch);

    int m_selectTool = 0;
    int m_activeSlider = 0;  // 0: none held
    engine::render::TexturePtr m_swatch;
    engine::render::TexturePtr m_ring;
};
