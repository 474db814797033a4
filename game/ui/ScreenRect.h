// An axis-aligned rectangle in pixels, and the flips between the two screen spaces: the GUI's
// (origin top-left, y down) and the touch zones' and screen textures' (origin bottom-left, y up).
// Plain value type shared by the control layout, the dashboard and the map.
#pragma once

struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    float centerX() const { return x + width * 0.5f; }
    float centerY() const { return y + height * 0.5f; }

    // Edges included, as a touch on the border counts.
    bool contains(float px, float py) const { return px >= x && px <= xMax() && py >= y && py <= yMax(); }
    // Shared area, not a shared edge: two controls that only touch do not overlap.
    bool overlaps(const ScreenRect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    // A thousandth of a pixel of slack: flipping between origins rounds in the last bit.
    bool insideOf(float areaWidth, float areaHeight) const {
        constexpr float e = 1e-3f;
        return x >= -e && y >= -e && xMax() <= areaWidth + e && yMax() <= areaHeight + e;
    }

    // The same pixels seen from the other origin; the flip is its own inverse.
    ScreenRect flippedY(float screenHeight) const { return {x, screenHeight - y - height, width, height}; }
    // GUI pixels to the virtual 800 x 480-based layout space (ratio = Config.WidthRatio).
    ScreenRect scaled(float factor) const { return {x * factor, y * factor, width * factor, height * factor}; }

    bool operator==(const ScreenRect&) const = default;
};
