// How a surface looks: base colour, texture, vertex colours, lit or unlit, transparency and a
// reflection cube map with a strength. Plain data shared by renderers through std::shared_ptr;
// two renderers with the same Material pointer may be batched together.
#pragma once

#include "engine/render/CubeMap.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace engine::render {

// Shows a surface only on one side of a ground-plane distance from the camera, blended over a band
// by a dither: a thing's near form fades out where its far form fades in, with no sorting.
enum class DistanceFade { None,
                          In,     // drawn farther than fadeStart, fully from fadeStart + fadeLength
                          Out };  // drawn nearer than fadeStart + fadeLength, fully up to fadeStart

struct Material {
    std::string name;
    glm::vec4 color{1.0f};  // base colour, multiplied with texture and vertex colour
    TexturePtr texture;     // null: white
    // Shown instead of texture when set: the live picture of a render texture (no read back).
    std::shared_ptr<RenderTexture> renderTexture;
    glm::vec2 textureScale{1.0f};  // uv tiling
    glm::vec2 textureOffset{0.0f};
    bool vertexColor = false;  // multiply by the mesh's vertex colours
    // With vertexColor: a vertex alpha of 1 shows the texture, 0 the vertex colour alone (with no
    // reflection or highlight), 0.5 the vertex colour alone and unlit (a lamp), so painted, plain and glowing
    // parts of one mesh go in one draw. Vertex alpha then blends nothing.
    bool vertexAlphaMasksTexture = false;
    bool lit = true;           // sun + ambient; unlit shows the colour as it is
    bool transparent = false;  // alpha-blended, drawn after opaque, back to front, no depth write
    bool doubleSided = false;
    bool fog = true;                  // distance fog applies (off for sky-like things)
    CubeMapPtr reflection;            // null: none
    float reflectionStrength = 0.0f;  // 0..1 mix towards the reflected colour
    float specular = 0.0f;            // 0..1 sun highlight
    bool castsShadows = true;         // into the sun's shadow map, when opaque and lit
    // Opaque things go by this, then nearest first. The ground that everything stands on goes
    // after them (1): sorted by its centre it would come first, and every pixel it lies under a
    // road, a pavement or a house would be lit twice.
    int drawOrder = 0;
    // Cards that turn about the vertical to face the camera: a vertex's position is its card's
    // centre, its uv the corner's offset (across the view, up) in m and its normal the corner's
    // normal in the card's frame (x across, y up, z towards the camera). Far forms of round things.
    bool facesCamera = false;
    // Measured from each thing's centre: a card's own, else the x and z a vertex's uv holds (near
    // forms carry their thing's centre there, as they have no texture).
    DistanceFade distanceFade = DistanceFade::None;
    float fadeStart = 0.0f;   // m
    float fadeLength = 0.0f;  // m; 0: a hard switch

    static std::shared_ptr<Material> create(const glm::vec4& color = glm::vec4(1.0f)) {
        auto m = std::make_shared<Material>();
        m->color = color;
        return m;
    }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine::render
