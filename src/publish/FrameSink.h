#pragma once

#include "image/RgbImage.h"

#include <string>

// The writer of one publish format. A run opens it, hands it every frame in order (RGBA, bottom
// row first, as the renderer reads frames back) and finishes it; a cancelled run only destroys it,
// leaving what was written. Write may run on a thread of its own, one frame at a time.
class CFrameSink {
public:
    virtual ~CFrameSink() = default;
    virtual bool Open() = 0;
    virtual bool Write(int index, const CRgbImage& rgbaBottomUp) = 0;
    virtual bool Finish() = 0;
    // What went wrong, naming the file and the cause.
    virtual const std::string& ErrorText() const = 0;
};
