/*
 * Builds left-handed view and projection matrices with GL's -1..1 depth and uses them to convert
 * between screen pixels and world space in both directions. The short overloads choose the whole
 * target texture or whole screen as the size, and the long ones then place the viewport inside it.
 * Both directions must apply the same viewport mapping and aspect, or a point projected to the
 * screen would not lie on the ray cast back through it.
 */
#include "engine/render/Camera.h"

#include "engine/app/Engine.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine::render {

glm::mat4 Camera::viewMatrix() const {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // The near plane stays positive and the far plane beyond it, because the projection divides by
    // their difference.
    float n = std::max(nearClip, 1e-4f);
    float f = std::max(farClip, n * 1.001f);
    if (orthographic) {
        float h = std::max(orthographicSize, 1e-4f), w = h * std::max(aspect, 1e-4f);
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), n, f);
}

glm::vec2 Camera::pixelSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    const auto& s = engine().screen();
    return {static_cast<float>(s.width) * viewport.z, static_cast<float>(s.height) * viewport.w};
}

Ray Camera::screenPointToRay(const glm::vec2& screenPx) const {
    if (targetTexture) return screenPointToRay(screenPx, pixelSize());
    const auto& s = engine().screen();
    return screenPointToRay(screenPx, {static_cast<float>(s.width), static_cast<float>(s.height)});
}

Ray Camera::screenPointToRay(const glm::vec2& px, const glm::vec2& screenSize) const {
    glm::vec2 origin(viewport.x * screenSize.x, viewport.y * screenSize.y);
    // At least one pixel each way keeps the division and the aspect finite for an empty viewport.
    glm::vec2 size(std::max(viewport.z * screenSize.x, 1.0f), std::max(viewport.w * screenSize.y, 1.0f));
    // Maps the viewport to -1..1: with x and width both 0.5 on a 1280 pixel screen, origin and
    // size are 640, so pixel 960 gives 0, the centre.
    glm::vec2 ndc = (px - origin) / size * 2.0f - 1.0f;
    glm::mat4 inv = glm::inverse(projectionMatrix(size.x / size.y) * viewMatrix());
    // Unprojecting the pixel at both ends of the depth range gives a point on each clip plane; the
    // line between them serves perspective and orthographic cameras alike.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    if (targetTexture) return worldToScreenPoint(world, pixelSize());
    const auto& s = engine().screen();
    return worldToScreenPoint(world, {static_cast<float>(s.width), static_cast<float>(s.height)});
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const {
    glm::vec2 origin(viewport.x * screenSize.x, viewport.y * screenSize.y);
    glm::vec2 size(std::max(viewport.z * screenSize.x, 1.0f), std::max(viewport.w * screenSize.y, 1.0f));
    glm::vec4 viewP = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix(size.x / size.y) * viewP;
    // In perspective, w is near zero level with the camera. Behind it w stays negative and the
    // pixel comes out mirrored, so check z before using x and y.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return {origin + (ndc * 0.5f + 0.5f) * size, viewP.z};
}

float Camera::cullDistance(int layer) const {
    if (layer < 0 || layer >= 32) return farClip;
    float d = layerCullDistances[static_cast<size_t>(layer)];
    // A layer can only shorten the view: 1500 with a farClip of 1000 still gives 1000.
    return d > 0.0f ? std::min(d, farClip) : farClip;
}

}  // namespace engine::render
