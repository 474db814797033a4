// The garage's record of one car: identifier, name, ratings, price and waiting period, the body
// renderer with its paintable material and stock look, and the wheel mounts (rear pair at 2 and 3).
// Scene data on the root of every garage car model "carModel/Car" + n; read by the garage.
#pragma once

#include "game/car/PaintedBody.h"

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine::render {
class MeshRenderer;
}

class CarInfo : public engine::Component {
public:
    std::string ID;  // the same string as the driving scene's CarInfoInGame.ID of this car
    std::string Name;
    float Acc100 = 50.0f;  // percent on the ratings bars
    float Speed100 = 50.0f;
    float Hand100 = 50.0f;
    engine::render::MaterialPtr MainTexture;  // its texture is the stock body texture (none: plain paint)
    engine::Handle<engine::render::MeshRenderer> BodyRenderer;
    int matIndex = 0;
    // Moves a picture painted on this car's earlier box body onto today's (none: kept as it is).
    PaintedBody::LayoutRemap paintFromBoxLayout;
    glm::vec4 defaultColor{1.0f};
    bool canColor = false;
    int StarToUnlock = 0;  // price in coins; 0 is free
    float Price = 0.0f;
    bool TimeToUnlock = false;
    int TimeToUnlockDay = 1;
    bool DateToUnlock = false;
    std::vector<engine::Handle<engine::Object>> wheels;
    bool isCanShowVideoWithCar = false;

    // Entries 2 and 3 spin and smoke in the smoke view.
    static constexpr int kRearLeft = 2;
    static constexpr int kRearRight = 3;

    // The mount at i, or null when it is missing or gone.
    engine::Object* wheel(size_t i) const;
    // A mount right of the car's centre takes a mirrored tyre.
    static bool isRightSide(const engine::Object& mount);
};
