#pragma once

#include "base/IoResult.h"
#include "image/RgbImage.h"

// The writer of one publish format. A run opens it, hands it every frame in order (RGBA, bottom
// row first, as the renderer reads frames back) and finishes it; a cancelled run only destroys it,
// leaving what was written. Write may run on a thread of its own, one frame at a time. A failure's
// message says what went wrong, naming the file and the cause.
class CFrameSink {
public:
    virtual ~CFrameSink() = default;
    virtual SIoResult Open() = 0;
    virtual SIoResult Write(int index, const CRgbImage& rgbaBottomUp) = 0;
    virtual SIoResult Finish() = 0;
};
