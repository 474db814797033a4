// The driving scene's record of a car: its identifier (which names the painted-body file and the
// car's settings keys) and the body renderer with the index of its paintable material.
// Scene data on each in-game car model; read by CarPhysics and the paint shop.
#pragma once

#include "game/car/PaintedBody.h"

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
    // Moves a picture painted on this car's earlier box body onto today's (none: kept as it is).
    PaintedBody::LayoutRemap paintFromBoxLayout;
};
