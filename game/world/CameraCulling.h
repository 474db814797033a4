// Fixed per-layer cull distances for scenes without quality levels: small, medium and large
// scenery (layers 13, 14, 15) at 100, 200 and 400 m on "Main Camera", before the first frame.
// Where a scene also has ManageQuality, whichever applies its table last wins.
#pragma once

#include "engine/scene/Component.h"

#include <array>

class CameraCulling : public engine::Component {
public:
    static constexpr const char* kMainCamera = "Main Camera";
    static std::array<float, 32> table();

    void onStart() override;
};
