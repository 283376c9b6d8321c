#pragma once

#include <string>

#include "image/PixelView.h"

// Writes an 8-bit PNG: RGBA when withAlpha and the picture has 4 channels, RGB otherwise.
bool WritePng(const std::string& path, const SPixelView& picture, bool withAlpha);
