// An offscreen colour + depth target a camera (or sprites) draws into; after each draw its pixels
// are read back into texture(), so the game can save or sample them and materials can show them.
// Shared through std::shared_ptr; the renderer owns the GL framebuffer.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>

namespace engine::render {

class RenderTexture {
public:
    RenderTexture(int width, int height);
    static std::shared_ptr<RenderTexture> create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }
    int width() const { return m_texture->width(); }
    int height() const { return m_texture->height(); }
    // The last drawn picture, top row first (CPU copy; its GPU copy is what materials sample).
    const TexturePtr& texture() const { return m_texture; }
    // Read back to the CPU after each draw (costly under software GL; off for pure GPU uses).
    bool readBack = true;
    std::uint64_t id() const { return m_id; }
    // Counts the draws into it.
    std::uint64_t drawCount() const { return m_draws; }
    void markDrawn() { ++m_draws; }

private:
    TexturePtr m_texture;
    std::uint64_t m_id;
    std::uint64_t m_draws = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine::render
