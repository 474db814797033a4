// One button of the paint panel's decal list: its decal's index and picture. A press selects the
// decal on the paint menu of the scene object "PAINT".
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

class OneDecal : public engine::Component {
public:
    int ID = 0;  // index into PaintMenu::allDecals
    engine::render::TexturePtr imgDecal;

    void OnClickDecal();
};
