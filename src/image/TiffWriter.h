#pragma once

#include <string>

#include "image/PixelView.h"

// Writes an 8-bit TIFF, deflate-compressed: RGBA when withAlpha and the picture has 4 channels,
// RGB otherwise. The alpha is marked associated (premultiplied color) when associatedAlpha,
// unassociated (straight) otherwise.
bool WriteTiff(const std::string& path, const SPixelView& picture, bool withAlpha,
               bool associatedAlpha = false);
