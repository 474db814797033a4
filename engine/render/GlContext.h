// An OpenGL 3.3 core context with no window and no X server: EGL on Mesa's surfaceless platform.
// Headless renders and tests draw into framebuffers of their own on it. Owned by the Renderer
// (or a test); current on the creating thread from construction.
#pragma once

#include <memory>
#include <string>

namespace engine::render {

class GlContext {
public:
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    bool makeCurrent();
    // GL_RENDERER of the context ("llvmpipe ..." under Mesa's software driver).
    std::string rendererName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_ok = false;
    std::string m_error;
};

}  // namespace engine::render
