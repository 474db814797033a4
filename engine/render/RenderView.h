// What one pass draws from: a camera's settings, or one face of a cube-map capture.
#pragma once

#include "engine/render/Camera.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine::render {

struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    CameraClear clear = CameraClear::Sky;
    glm::vec4 background{0, 0, 0, 1};
    std::uint32_t mask = ~0u;
    std::array<float, 32> cull{};
    float farClip = 1000.0f;
    bool perVertexLighting = false;

    static RenderView of(const Camera& cam, float aspect);
    // The range test must come first: shifting a 32-bit mask by 32 or more is undefined.
    bool layerVisible(int layer) const { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }
    // Zero or less means the layer sets no limit. With farClip 1000, a layer at 0 is culled at
    // 1000, one at 200 at 200, and one at 5000 still at 1000.
    float cullDistance(int layer) const {
        float d = layer >= 0 && layer < 32 ? cull[static_cast<size_t>(layer)] : 0.0f;
        return d > 0.0f ? std::min(d, farClip) : farClip;
    }
};

}  // namespace engine::render
