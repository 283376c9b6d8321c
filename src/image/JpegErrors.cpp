#include "image/JpegErrors.h"

#include <jerror.h>

namespace {

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    std::longjmp(trap->jumpBuffer, 1);
}

void JumpOnTruncation(j_common_ptr info, int level) {
    // Level -1 is a warning. Data that end, or reach a marker, before the picture is complete mean a
    // truncated file or a frame header that claims more than the file holds.
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)) {
        JumpOnError(info);
    }
}

void StayQuiet(j_common_ptr) {
}

} // namespace

jpeg_error_mgr* InstallJpegErrorTrap(JpegErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpOnError;
    trap.manager.emit_message = JumpOnTruncation;
    trap.manager.output_message = StayQuiet;
    return &trap.manager;
}
