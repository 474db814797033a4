// The paint panel's colour wheel: a press on it starts picking, the knob follows the pointer but
// stays inside the circle, and the colour under the knob goes to the paint menu. Positions in
// screen pixels from the bottom left, the wheel's pivot at its lower-left corner. On its object
// under the paint panel; the panel draws it and feeds it the pointer.
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class PaintTools;

class ColorPicker : public engine::Component {
public:
    bool isSelecting = false;
    glm::vec2 pickerObj{0.0f};  // the knob's centre, screen pixels from the bottom left
    engine::Handle<PaintTools> myPaintMenu;
    engine::render::TexturePtr imgColorPick;  // the wheel picture (at least 281 px square)
    // The wheel on screen: lower-left corner and size in GUI units (times the canvas scale factor).
    engine::ui::Rect thisRect{0, 0, 180, 180};
    float scaleFactor = 1.0f;
    glm::vec3 sizeColorPickBigDIV2{0.0f};

    void OnClickDown(const glm::vec2& pointer);
    void OnClickUp();
    void OnGetColor(const glm::vec2& pointer);
    // The wheel's colour at (u, w), 0..1 from the lower-left corner; reads stay inside the picture
    // whatever its size.
    static glm::vec4 ReadWheel(const engine::render::Texture& wheel, float u, float w);
    // The offset from the wheel's centre, pulled in to 0.98 of the radius when it lies outside.
    static glm::vec2 ClampToWheel(const glm::vec2& offset, float radius);
};
