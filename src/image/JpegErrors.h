#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg error manager that jumps back to the caller instead of ending the process. Reading also
// treats "premature end of data" as an error, so a truncated file is refused rather than padded.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jumpBuffer;
};

// Installs the trap; the caller must setjmp(trap.jumpBuffer) before the first libjpeg call.
jpeg_error_mgr* InstallJpegErrorTrap(JpegErrorTrap& trap);
