#pragma once

#include "base/IoResult.h"
#include "image/PixelView.h"

class CReplacingFile;

// Encodes an 8-bit TIFF, deflate-compressed, into file (created, not yet committed): RGBA when
// withAlpha and the picture has 4 channels, RGB otherwise. The alpha is marked associated
// (premultiplied color) when associatedAlpha, unassociated (straight) otherwise. A failure's
// message is the cause.
SIoResult WriteTiff(CReplacingFile& file, const SPixelView& picture, bool withAlpha,
                    bool associatedAlpha = false);
