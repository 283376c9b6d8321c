#pragma once

#include "base/IoResult.h"

// Why a picture writer failed: the system's reason when one of its calls failed (errno, which the
// writers clear before they start), otherwise that the picture could not be encoded.
inline SIoResult PictureWriteFailure() {
    return SIoResult::SystemFailure("the picture could not be encoded");
}
