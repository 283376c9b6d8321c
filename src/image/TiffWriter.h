#pragma once

#include <string>

#include "image/PixelView.h"

// Writes an 8-bit TIFF, deflate-compressed: RGBA with unassociated alpha when withAlpha and the
// picture has 4 channels, RGB otherwise.
bool WriteTiff(const std::string& path, const PixelView& picture, bool withAlpha);
