#include "ui/viewport/GlViewport.h"

#include "ui/Panels.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <memory>

namespace kthost {

struct GlViewport::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    struct Surface {
        EGLSurface surface = EGL_NO_SURFACE;
        int width = 0, height = 0;
    };
    std::map<const Panel*, Surface> surfaces;
};

GlViewport& GlViewport::instance() {
    static GlViewport viewport;
    return viewport;
}

namespace {

std::string eglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", eglGetError());
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

bool GlViewport::open(std::string& why) {
    if (m_open) return true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why = "EGL has no platform displays (eglGetPlatformDisplayEXT)";
        return false;
    }
    auto state = std::make_unique<State>();
    state->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (state->display == EGL_NO_DISPLAY) {
        why = "no surfaceless EGL display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(state->display, &major, &minor)) {
        why = eglError("eglInitialize");
        return false;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,   EGL_RED_SIZE,    8,
                                 EGL_GREEN_SIZE,   8,               EGL_BLUE_SIZE,
                                 8,                EGL_ALPHA_SIZE,  8,
                                 EGL_DEPTH_SIZE,   24,              EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(state->display, attributes, &state->config, 1, &count) || count < 1) {
        why = "no RGBA8 + depth pbuffer configuration for desktop GL";
        eglTerminate(state->display);
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        why = eglError("eglBindAPI(EGL_OPENGL_API)");
        eglTerminate(state->display);
        return false;
    }
    // No profile requested: Mesa gives the compatibility profile, with GL 1.x in full.
    state->context = eglCreateContext(state->display, state->config, EGL_NO_CONTEXT, nullptr);
    if (state->context == EGL_NO_CONTEXT) {
        why = eglError("eglCreateContext");
        eglTerminate(state->display);
        return false;
    }
    m_state = state.release();
    m_open = true;
    return true;
}

bool GlViewport::makeCurrent(Panel& panel) {
    if (!m_open) return false;
    State::Surface& s = m_state->surfaces[&panel];
    if (s.surface != EGL_NO_SURFACE && (s.width != panel.width || s.height != panel.height)) {
        if (m_current == &panel) {
            eglMakeCurrent(m_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            m_current = nullptr;
        }
        eglDestroySurface(m_state->display, s.surface);
        s.surface = EGL_NO_SURFACE;
    }
    if (s.surface == EGL_NO_SURFACE) {
        const EGLint size[] = {EGL_WIDTH, panel.width, EGL_HEIGHT, panel.height, EGL_NONE};
        s.surface = eglCreatePbufferSurface(m_state->display, m_state->config, size);
        if (s.surface == EGL_NO_SURFACE) return false;
        s.width = panel.width;
        s.height = panel.height;
    }
    if (m_current == &panel) return true;
    if (!eglMakeCurrent(m_state->display, s.surface, s.surface, m_state->context)) return false;
    m_current = &panel;
    return true;
}

std::string GlViewport::description() const {
    if (!m_open || !m_current) return "";
    return std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

}  // namespace kthost
