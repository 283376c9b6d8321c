#pragma once

#include "base/IoResult.h"
#include "image/PixelView.h"

class CReplacingFile;

// Encodes a standard uncompressed 24-bit bitmap (bottom-up rows of B, G, R padded to 4 bytes) into
// file (created, not yet committed); any alpha is dropped. A failure's message is the cause.
SIoResult WriteBmp24(CReplacingFile& file, const SPixelView& picture);
