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

    static std::shared_ptr<Material> create(const glm::vec4& color = glm::vec4(1.0f)) {
        auto m = std::make_shared<Material>();
        m->color = color;
        return m;
    }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine::render
