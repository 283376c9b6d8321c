#pragma once

#include <string>

// Whether this machine draws OpenGL, and with what: a small headless context is made once per
// process, on the first question, and its GL_RENDERER read.
struct SOpenGlProbe {
    bool available = false;
    // Mesa's llvmpipe or softpipe: OpenGL drawn by the processor, slower than the CPU canvas.
    bool software = false;
    std::string renderer;
    std::string error;
};

const SOpenGlProbe& ProbeOpenGl();
