// A camera on its object: perspective projection (vertical field of view, near/far clip), culling
// mask and per-layer culling distances, a viewport and what to clear with; screen-point rays.
// Screen positions are pixels from the bottom left, like touches. A Component; drawn by depth order.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace engine::render {

class RenderTexture;

enum class CameraClear { Sky,
                         SolidColor,
                         DepthOnly,
                         Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;                // degrees, vertical
    bool orthographic = false;                // parallel projection (the paint shop's canvas camera)
    float orthographicSize = 5.0f;            // m, half the height of an orthographic view
    float nearClip = 0.3f;                    // m
    float farClip = 1000.0f;                  // m
    std::uint32_t cullingMask = 0xffffffffu;  // bit per layer
    // Per layer: objects farther than this from the camera are not drawn; 0 means farClip.
    std::array<float, 32> layerCullDistances{};
    // Normalised viewport rectangle (x, y from the bottom left, width, height).
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.0f;  // lower draws first
    CameraClear clear = CameraClear::Sky;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Smooth edges on the screen picture (1: off; above 1: on, by a pass over the finished 3D
    // picture). The screen cameras share one picture: one asking turns it on for all. Ignored for
    // target textures.
    int antiAliasing = 1;
    // Share of the screen's width and height the 3D picture is drawn at (0.25-1), scaled up before
    // flares and the GUI, which stay sharp: a software rasteriser pays for every pixel it shades.
    // The screen cameras share one picture: the smallest any of them asks for holds for all.
    float renderScale = 1.0f;
    // Light each vertex instead of each pixel (no per-pixel shadows, sun or fog): the slow
    // machine's path, much cheaper per pixel and a little flatter to look at.
    bool perVertexLighting = false;
    // Draws into this texture instead of the screen (reflections, paint previews).
    std::shared_ptr<RenderTexture> targetTexture;

    // World to camera (x right, y up, z forward); the object's scale is ignored.
    glm::mat4 viewMatrix() const;
    // Camera to GL clip space for a viewport of this aspect (width / height).
    glm::mat4 projectionMatrix(float aspect) const;
    // Pixel size of what the camera draws into: its target texture, or its share of the screen.
    glm::vec2 pixelSize() const;
    // From a screen position (pixels from the bottom left) to a world ray starting on the near plane.
    Ray screenPointToRay(const glm::vec2& screenPx) const;
    Ray screenPointToRay(const glm::vec2& screenPx, const glm::vec2& screenSize) const;
    // World point to screen pixels (bottom left); z is the distance along the view axis (negative behind).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
    bool layerVisible(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    float cullDistance(int layer) const;
};

}  // namespace engine::render
