/*
 * Streams one draw list at a time into a single vertex and index buffer pair, then replays its
 * commands in list order, each with its own scissor box, blend mode and texture. start() must have
 * succeeded before draw(), which relies on the shader, the vertex array and the GpuResources
 * pointer set there. Draw calls and triangles are added to the RenderStats given at construction.
 */
#include "engine/render/Overlay2DPass.h"

#include "engine/render/GpuResources.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine::render {

Overlay2DPass::~Overlay2DPass() {
    // The names stay 0 until start() gets past the shader build, so a pass that never got there
    // skips these deletes.
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
}

bool Overlay2DPass::start(GpuResources& gpu, std::string& error) {
    if (!m_flat.build(shaders::k2DVertex, shaders::k2DFragment)) {
        error = "2D shader: " + m_flat.error();
        return false;
    }
    m_gpu = &gpu;
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The vertex array records this index buffer binding. It does not record the GL_ARRAY_BUFFER
    // binding itself, but each glVertexAttribPointer below captures it, so m_vbo has to be bound
    // first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    return true;
}

void Overlay2DPass::draw(const DrawList2D& list, int w, int h) {
    if (list.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    m_flat.use();
    m_flat.set("uScreen", glm::vec2(static_cast<float>(w), static_cast<float>(h)));
    m_flat.set("uTexture", 0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& cmd : list.commands) {
        if (!cmd.indexCount) continue;
        // The clip holds left, top, right and bottom in pixels, and is cut to the framebuffer
        // here.
        int x0 = static_cast<int>(std::max(cmd.clip.x, 0.0f)), y0 = static_cast<int>(std::max(cmd.clip.y, 0.0f));
        int x1 = static_cast<int>(std::min(cmd.clip.z, static_cast<float>(w)));
        int y1 = static_cast<int>(std::min(cmd.clip.w, static_cast<float>(h)));
        // An empty box draws nothing, and glScissor rejects negative sizes.
        if (x1 <= x0 || y1 <= y0) continue;
        // GL counts scissor rows from the bottom: with h 600, a clip from y 100 to 150 becomes y
        // 450, height 50.
        glScissor(x0, h - y1, x1 - x0, y1 - y0);
        // The blended case treats alpha apart so that coverage builds up in the target: 0.5 over
        // 0.5 leaves 0.75.
        if (cmd.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, m_gpu->texture(cmd.texture));
        // The offset is in bytes, four per index. vertexOffset is added to each index, so a
        // command can count its vertices from its own start.
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.indexOffset) * 4),
                                 static_cast<GLint>(cmd.vertexOffset));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int>(cmd.indexCount / 3);
    }
    // A scissor or depth mask left as above would also limit later clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine::render
