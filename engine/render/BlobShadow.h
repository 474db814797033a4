// A soft dark ellipse projected straight down under its object onto the ground, fading with height:
// the cheap car shadow. The ground height comes from groundHeight (set it from a physics ray test),
// or is groundY. A Component drawn by the renderer with the transparent pass.
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <optional>

namespace engine::render {

class BlobShadow : public Component {
public:
    float width = 2.0f;       // m, across the object's right axis
    float length = 4.2f;      // m, along its forward axis
    float opacity = 0.6f;     // 0..1 at ground contact
    float fadeHeight = 3.0f;  // m above ground where the shadow is gone
    float groundY = 0.0f;     // m, world height of the ground when groundHeight is not set
    // Ground height under a world point (null result: no ground, no shadow).
    std::function<std::optional<float>(float x, float z)> groundHeight;

    // Ground height under the object and the shadow's opacity there (0: not drawn).
    std::optional<float> groundUnder() const;
    float currentOpacity() const;
};

}  // namespace engine::render
