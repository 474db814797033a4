/*
 * Sets up the CPU texture behind a render target and numbers targets from 1, leaving id 0 for
 * cube-map captures.
 */
#include "engine/render/RenderTexture.h"

#include <atomic>

namespace engine::render {
namespace {
std::atomic<std::uint64_t> g_nextTargetId{1};
}

RenderTexture::RenderTexture(int width, int height)
    : m_texture(Texture::create(width, height)), m_id(g_nextTargetId++) {
    m_texture->filter = TextureFilter::Linear;
    m_texture->wrap = TextureWrap::Clamp;
}

}  // namespace engine::render
