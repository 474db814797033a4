// World to map-picture pixels and back. The city map covers a 3400 x 3400 square of world units
// centred on the origin, north (+z) up; a picture of any side in pixels is a scaled copy of it.
// Pure value type used by the mini-map, the whole map and the authoring image.
#pragma once

#include <glm/vec2.hpp>

struct MapProjection {
    static constexpr float kWorldSide = 3400.0f;  // world units the map picture covers

    float picturePx = 512.0f;  // side of the picture in pixels

    float ratioMap2D3D() const { return picturePx / kWorldSide; }
    // Offset in pixels of a world coordinate from the picture's left edge (x) or top edge (-z).
    float ProjectionMap(float v) const { return ratioMap2D3D() * v + picturePx * 0.5f; }

    // Picture pixels from the top-left, y down, as the GUI draws the whole map.
    glm::vec2 ToPicture(float x, float z) const { return {ProjectionMap(x), ProjectionMap(-z)}; }
    // World (x, z) of a picture pixel; the inverse of ToPicture.
    glm::vec2 ToWorld(const glm::vec2& px) const {
        const float half = picturePx * 0.5f;
        return {(px.x - half) / ratioMap2D3D(), -(px.y - half) / ratioMap2D3D()};
    }
    // Texture coordinates (0..1, v up) of a world point.
    static glm::vec2 ToTexture(float x, float z) { return {0.5f + x / kWorldSide, 0.5f + z / kWorldSide}; }
    // The point lies on the picture (edges included).
    bool OnPicture(const glm::vec2& px) const {
        return px.x >= 0.0f && px.y >= 0.0f && px.x <= picturePx && px.y <= picturePx;
    }
};
