/*
 * Appends coloured quads to the shared vertex and index arrays, recording one command per quad, so
 * commands keep the order in which quads were added.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

std::uint32_t DrawList2D::pack(const glm::vec4& c) {
    // Clamping first keeps an out-of-range channel from spilling into its neighbour's byte; 0.5
    // becomes 127.5 and rounds to 128.
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

void DrawList2D::addQuad(const glm::vec2& a, const glm::vec2& b, const glm::vec4& color, TexturePtr texture,
                         bool additive, glm::vec2 uv0, glm::vec2 uv1) {
    // Indices count from the start of the whole list, as vertexOffset stays 0: a second quad
    // starts at 4 and adds 4, 5, 6, 4, 6, 7.
    auto base = static_cast<std::uint32_t>(vertices.size());
    std::uint32_t c = pack(color);
    vertices.push_back({{a.x, a.y}, {uv0.x, uv0.y}, c});
    vertices.push_back({{b.x, a.y}, {uv1.x, uv0.y}, c});
    vertices.push_back({{b.x, b.y}, {uv1.x, uv1.y}, c});
    vertices.push_back({{a.x, b.y}, {uv0.x, uv1.y}, c});
    DrawCommand2D cmd;
    cmd.texture = std::move(texture);
    cmd.indexOffset = static_cast<std::uint32_t>(indices.size());
    cmd.indexCount = 6;
    cmd.additive = additive;
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    commands.push_back(std::move(cmd));
}

}  // namespace engine::render
