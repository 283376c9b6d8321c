#pragma once

#include "base/IoResult.h"
#include "image/PixelView.h"

class CReplacingFile;

// Encodes a baseline JPEG of the picture's color with the given quality (0..100) into file
// (created, not yet committed); alpha is dropped. A failure's message is the cause.
SIoResult WriteJpeg(CReplacingFile& file, const SPixelView& picture, int quality);
