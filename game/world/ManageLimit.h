// Shows the world's boundary object while the car is outside the ±1250 square, checked on each
// refresh pulse; written only when the wanted state changes. Scene data: limit (the boundary object).
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
}

class ManageLimit : public engine::Component {
public:
    static constexpr const char* kPlayer = "Player";
    static constexpr float kInside = 1250.0f;  // m from the origin along x or z

    engine::Handle<engine::Object> player;  // found by name while empty
    engine::Handle<engine::Object> limit;
    bool isActive = true;

    void onUpdate() override;
};
