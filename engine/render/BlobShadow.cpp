/*
 * Turns height above ground into shadow strength: full at contact, falling linearly to none at
 * fadeHeight, and none where no ground is found.
 */
#include "engine/render/BlobShadow.h"

#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"

namespace engine::render {

std::optional<float> BlobShadow::groundUnder() const {
    glm::vec3 p = transform().position();
    if (groundHeight) return groundHeight(p.x, p.z);
    return groundY;
}

float BlobShadow::currentOpacity() const {
    auto g = groundUnder();
    if (!g) return 0.0f;
    float h = transform().position().y - *g;
    // With the default fields, 1.5 m up gives 0.6 * (1 - 0.5) = 0.3; down to 0.5 m below ground
    // clamp01 keeps full opacity.
    if (h < -0.5f || fadeHeight <= 0.0f) return 0.0f;
    return opacity * (1.0f - mathf::clamp01(h / fadeHeight));
}

}  // namespace engine::render
