/*
 * Brings up EGL step by step in the constructor: display, API, config, context, then binding it to
 * the calling thread. A step that fails leaves its reason in m_error and returns early with m_ok
 * still false, so callers check ok() rather than catch an exception. The destructor relies on the
 * handles in Impl to tell how far construction came.
 */
#include "engine/render/GlContext.h"

#include "engine/base/Log.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace engine::render {

struct GlContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

GlContext::GlContext() : m_impl(std::make_unique<Impl>()) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        m_error = "EGL has no surfaceless platform (Mesa's EGL is needed)";
        return;
    }
    m_impl->display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (m_impl->display == EGL_NO_DISPLAY || !eglInitialize(m_impl->display, &major, &minor)) {
        m_error = "cannot initialise the surfaceless EGL display";
        return;
    }
    // EGL starts each thread on OpenGL ES; without this call eglCreateContext would not create a
    // desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        m_error = "EGL cannot bind desktop OpenGL";
        return;
    }
    // Without EGL_PBUFFER_BIT Mesa's surfaceless platform lists no configs at all.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count is tested as well.
    if (!eglChooseConfig(m_impl->display, configAttribs, &config, 1, &count) || count < 1) {
        m_error = "no EGL config for OpenGL";
        return;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    m_impl->context = eglCreateContext(m_impl->display, config, EGL_NO_CONTEXT, contextAttribs);
    if (m_impl->context == EGL_NO_CONTEXT) {
        m_error = "cannot create a GL 3.3 core context";
        return;
    }
    if (!makeCurrent()) {
        m_error = "cannot make the GL context current";
        return;
    }
    m_ok = true;
    // Reads the renderer's name through glGetString, so it has to follow makeCurrent().
    logf(LogLevel::Debug, "render: offscreen GL context on {}", rendererName());
}

GlContext::~GlContext() {
    if (m_impl->display != EGL_NO_DISPLAY) {
        // Unbound first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(m_impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_impl->context != EGL_NO_CONTEXT) eglDestroyContext(m_impl->display, m_impl->context);
        // The display is the process's one surfaceless display and stays initialised: terminating it
        // unloads Mesa's driver with its one-time allocations still in place (leak checkers see them).
    }
}

bool GlContext::makeCurrent() {
    return eglMakeCurrent(m_impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_impl->context) == EGL_TRUE;
}

std::string GlContext::rendererName() const {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Constructing a std::string from a null pointer is undefined, so null becomes an empty
    // string.
    return s ? s : "";
}

}  // namespace engine::render
