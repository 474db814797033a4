// Drawing shared by the driving screen's HUD (dashboard, pause and garage buttons, touch controls,
// map) through the engine's Gui: the rules place everything in screen pixels, the HUD draws them in
// the virtual GUI space so the skin's fonts and pictures scale with the screen. Stateless.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"

class HudPainter {
public:
    // Over the dialogs: the pause and garage buttons stay usable over the pause dialog.
    static constexpr int kButtonDepth = 0;
    // Under the dialogs: the map, the dashboard and the touch controls' pictures.
    static constexpr int kHudDepth = 2;

    // Skin, virtual-space matrix, depth and neutral colours for one HUD element.
    static void Begin(engine::ui::Gui& gui, int depth);
    // A rectangle in screen pixels (origin top-left) in virtual units.
    static engine::ui::Rect FromPixels(const ScreenRect& px);
    // The car's arrow turned clockwise by the angle (degrees), from a few cached turns.
    static const engine::render::TexturePtr& Arrow(float clockwiseDeg);
    // A round see-through disc for the touch pads' pictures.
    static const engine::render::TexturePtr& Disc();
};
