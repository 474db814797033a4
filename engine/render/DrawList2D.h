// Screen-space triangles for the GUI, canvases and lens flares: positions in pixels from the top
// left, texture coordinates, packed RGBA colours, and commands with texture and clip rectangle.
// Filled by engine/ui (from its draw lists) and drawn by the Renderer over the 3D picture.
#pragma once

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

struct Vertex2D {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    std::uint32_t color = 0xffffffffu;  // R in the low byte (as ImGui packs it)
};

struct DrawCommand2D {
    TexturePtr texture;                // null: white
    glm::vec4 clip{0, 0, 1e9f, 1e9f};  // x0, y0, x1, y1 in pixels from the top left
    std::uint32_t indexOffset = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexOffset = 0;
    bool additive = false;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    bool empty() const { return commands.empty(); }
    static std::uint32_t pack(const glm::vec4& c);
    // An axis-aligned quad (uv 0..1 unless given), as its own command.
    void addQuad(const glm::vec2& topLeft, const glm::vec2& bottomRight, const glm::vec4& color,
                 TexturePtr texture = nullptr, bool additive = false, glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});
};

}  // namespace engine::render
