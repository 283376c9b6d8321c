#pragma once

#include "base/IoResult.h"
#include "image/PixelView.h"

class CReplacingFile;

// Encodes an 8-bit PNG into file (created, not yet committed): RGBA when withAlpha and the picture
// has 4 channels, RGB otherwise. A failure's message is the cause.
SIoResult WritePng(CReplacingFile& file, const SPixelView& picture, bool withAlpha);
