/*
 * Turns a pointer position into a knob position and a colour: the offset from the wheel's centre
 * is pulled inside the circle, scaled to 0..1 on both axes, read from the picture and handed to
 * the paint menu.
 */
#include "game/garage/ColorPicker.h"

#include "game/garage/PaintTools.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

glm::vec2 ColorPicker::ClampToWheel(const glm::vec2& d, float r) {
    const float len = glm::length(d);
    // With r = 100 an offset of length 200 is scaled by 0.49 to length 98, just inside the rim.
    if (len > r && len > 0.0f) return d * (0.98f * r / len);
    return d;
}

glm::vec4 ColorPicker::ReadWheel(const engine::render::Texture& wheel, float u, float w) {
    // The pixel under the knob: the wheel's last pixel at 1 (280 on the 281 px wheel).
    const int x = static_cast<int>(std::lround(std::clamp(u, 0.0f, 1.0f) * static_cast<float>(wheel.width() - 1)));
    const int y = static_cast<int>(std::lround(std::clamp(w, 0.0f, 1.0f) * static_cast<float>(wheel.height() - 1)));
    // w runs up the screen, the picture's rows down.
    return wheel.getPixel(std::clamp(x, 0, wheel.width() - 1), std::clamp(wheel.height() - 1 - y, 0, wheel.height() - 1));
}

void ColorPicker::OnClickDown(const glm::vec2& pointer) {
    isSelecting = true;
    OnGetColor(pointer);
}

void ColorPicker::OnClickUp() { isSelecting = false; }

void ColorPicker::OnGetColor(const glm::vec2& pointer) {
    sizeColorPickBigDIV2 = {thisRect.width * scaleFactor / 2.0f, thisRect.height * scaleFactor / 2.0f, 0.0f};
    const float r = sizeColorPickBigDIV2.x;
    // A wheel without width has no radius to divide by; the knob keeps its place.
    if (r <= 0.0f) return;
    const glm::vec2 corner{thisRect.x * scaleFactor, thisRect.y * scaleFactor};
    const glm::vec2 d = ClampToWheel(pointer - corner - glm::vec2(r, r), r);
    // The knob follows even when there is no picture to read a colour from.
    pickerObj = corner + glm::vec2(sizeColorPickBigDIV2) + d;
    if (!imgColorPick) return;
    const glm::vec4 c = ReadWheel(*imgColorPick, (d.x / r + 1.0f) / 2.0f, (d.y / r + 1.0f) / 2.0f);
    if (PaintTools* m = myPaintMenu.get()) m->SetColorPick(c);
}
