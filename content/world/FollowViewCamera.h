// Keeps a background camera (the far-scenery camera) at the pose and field of view of the camera
// that draws the scene: the enabled screen camera with the highest depth.
#pragma once

#include "engine/scene/Component.h"

namespace content::world {

class FollowViewCamera : public engine::Component {
public:
    void onLateUpdate() override;
};

}  // namespace content::world
