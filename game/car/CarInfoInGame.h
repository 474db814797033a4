// The driving scene's record of a car: its identifier (which names the painted-body file and the
// car's settings keys) and the body renderer with the index of its paintable material.
// Scene data on each in-game car model; read by CarPhysics and the paint shop.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine::render {
class MeshRenderer;
}

class CarInfoInGame : public engine::Component {
public:
    std::string ID;
    engine::Handle<engine::render::MeshRenderer> BodyRenderer;
    // Our renderers carry one material each: the paintable one must be index 0.
    int matIndex = 0;
};
