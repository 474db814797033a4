/*
 * Keeps an offscreen framebuffer with colour and depth-stencil storage, rebuilding it when the
 * requested size or sample count changes, and copies rendered pixels back into a texture. Colour
 * is either a texture that can be sampled later or a renderbuffer that can be multisampled. All of
 * it needs the GL context current, including release().
 */
#include "engine/render/FrameTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace engine::render {

void FrameTarget::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    // One field holds either kind of GL name, so the flag must still describe the old storage
    // here; ensure() therefore releases before setting it.
    if (colorIsTexture && color) glDeleteTextures(1, &color);
    if (!colorIsTexture && color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    *this = {};
}

void FrameTarget::ensure(int w, int h, bool colorTexture, int sampleCount) {
    // Texture colour is allocated with glTexImage2D, which is single-sampled, so a higher request
    // is ignored.
    sampleCount = colorTexture ? 1 : std::max(sampleCount, 1);
    // Returning here leaves the framebuffer binding alone, while a rebuild leaves the new one
    // bound, so callers should bind fbo themselves.
    if (fbo && width == w && height == h && samples == sampleCount) return;
    release();
    width = w;
    height = h;
    colorIsTexture = colorTexture;
    samples = sampleCount;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (colorTexture) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps; with only level 0 here, the texture would
        // be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Depth must have the same sample count as colour, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Reads whatever framebuffer is bound for reading, which must be single-sampled: glReadPixels
// fails on a multisampled one.
TexturePtr readPixels(int w, int h, bool opaque) {
    std::vector<std::uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<std::uint8_t> flipped(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with h = 3, output row 0
    // comes from row 2.
    for (int y = 0; y < h; ++y) std::copy_n(&raw[static_cast<size_t>(h - 1 - y) * row], row, &flipped[y * row]);
    if (opaque)
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // a screenshot is opaque
    return Texture::fromRgba(w, h, std::move(flipped));
}

}  // namespace engine::render
