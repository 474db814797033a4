// What the paint view's widgets (the colour wheel, the sticker buttons) hand to the paint menu on
// "PAINT" (PaintMenu): the colour picked and the sticker chosen.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

class PaintTools : public engine::Component {
public:
    static constexpr const char* kObjectName = "PAINT";

    virtual void SetColorPick(const glm::vec4& c) = 0;
    virtual void SetCurrentDecal(int id) = 0;
};
