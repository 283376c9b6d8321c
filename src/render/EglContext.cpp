/*
 * Sets up an offscreen desktop OpenGL context on a surfaceless EGL display, drawing into a
 * framebuffer object with an RGBA8 colour renderbuffer and a 16-bit depth renderbuffer of the
 * requested size. Create must come first: it opens the display, picks an 8-bit-per-channel
 * configuration, makes a compatibility-profile context current and builds the framebuffer. Resize
 * rebuilds only the framebuffer. Each failing step records a message through Fail and returns
 * false. The destructor makes the context current again so the framebuffer objects can be deleted
 * before the context and display go.
 */
#include "render/EglContext.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// The surfaceless platform is reached through the eglGetPlatformDisplayEXT extension function,
// looked up at run time; without it no display is returned.
EGLDisplay SurfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLConfig ChooseConfig(EGLDisplay display) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only the first matching configuration is asked for; a count of 0 means none matched.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        return nullptr;
    }
    return config;
}

} // namespace

CEglContext::~CEglContext() {
    if (context_) {
        MakeCurrent();
        DeleteFramebuffer();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_) {
        eglTerminate(display_);
    }
}

bool CEglContext::Fail(const std::string& text) {
    error_ = text;
    return false;
}

bool CEglContext::Create(int width, int height) {
    display_ = SurfacelessDisplay();
    if (display_ == EGL_NO_DISPLAY) {
        return Fail("No surfaceless EGL display is available");
    }
    if (!eglInitialize(display_, nullptr, nullptr)) {
        return Fail("EGL could not be initialised");
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return Fail("EGL offers no desktop OpenGL");
    }
    EGLConfig config = ChooseConfig(display_);
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        // Stored as null so that the destructor and MakeCurrent treat the context as absent.
        context_ = nullptr;
        return Fail("No OpenGL compatibility context could be created");
    }
    if (!MakeCurrent()) {
        return Fail("The OpenGL context could not be made current");
    }
    return CreateFramebuffer(width, height);
}

bool CEglContext::MakeCurrent() {
    return context_ && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

bool CEglContext::Resize(int width, int height) {
    if (!MakeCurrent()) {
        return Fail("The OpenGL context could not be made current");
    }
    // The old buffers go before new ones are made; if CreateFramebuffer then fails, no framebuffer
    // is left and the size reads 0 × 0.
    DeleteFramebuffer();
    return CreateFramebuffer(width, height);
}

bool CEglContext::CreateFramebuffer(int width, int height) {
    if (width < 1 || height < 1) {
        return Fail("The output size must be at least 1 x 1");
    }
    GLint limit = 0;
    // The driver's largest renderbuffer side bounds both sides: with a limit of 16384, 20000 × 100
    // is rejected.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width > limit || height > limit) {
        return Fail("The output size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is larger than OpenGL can draw (" + std::to_string(limit) + ")");
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    // An incomplete framebuffer is torn down so that no half-built objects stay bound.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteFramebuffer();
        return Fail("The OpenGL framebuffer could not be completed");
    }
    // Reads and draws go to the colour attachment of the bound framebuffer object.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    width_ = width;
    height_ = height;
    return true;
}

void CEglContext::DeleteFramebuffer() {
    if (framebuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colorBuffer_);
        glDeleteRenderbuffers(1, &depthBuffer_);
    }
    // The names and size are zeroed even when nothing was made, so a repeated call deletes
    // nothing.
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
    width_ = height_ = 0;
}
