// A scenery group that shows its detail objects while the car is within Config.ObjectDistance
// times DistanceMult of it, checked on each refresh pulse. Scene data: allActive, DistanceMult.
// Starts as shown without touching its objects; the first pulse puts them right.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Object;
}

class ManageObjectDetail : public engine::Component {
public:
    static constexpr const char* kPlayer = "Player";

    engine::Handle<engine::Object> player;  // found by name while empty (the car comes later)
    bool isActive = true;
    float DistanceMult = 1.0f;
    std::vector<engine::Handle<engine::Object>> allActive;

    void onUpdate() override;
};
