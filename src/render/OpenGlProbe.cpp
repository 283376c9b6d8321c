/*
 * Answers once per process whether OpenGL can draw here and by which renderer, by making a small
 * headless context and reading GL_RENDERER; std::call_once lets concurrent first callers wait for
 * one probe, and every later call returns the cached result.
 */
#include "render/OpenGlProbe.h"

#include <GL/gl.h>
#include <mutex>

#include "render/EglContext.h"

namespace {

bool IsSoftwareRenderer(const std::string& renderer) {
    // A substring match, so a renderer string that merely contains one of these names counts as
    // software.
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

SOpenGlProbe RunProbe() {
    SOpenGlProbe probe;
    CEglContext context;
    if (!context.Create(16, 16)) {
        probe.error = context.ErrorText();
        return probe;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    probe.available = true;
    // glGetString may return null; the renderer is then empty and counts as hardware, yet the
    // probe still reports available.
    probe.renderer = name ? name : "";
    probe.software = IsSoftwareRenderer(probe.renderer);
    return probe;
}

} // namespace

const SOpenGlProbe& ProbeOpenGl() {
    static std::once_flag once;
    static SOpenGlProbe probe;
    std::call_once(once, [] { probe = RunProbe(); });
    return probe;
}
