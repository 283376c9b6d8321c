#pragma once

#include <string>

#include "image/PixelView.h"

// Writes a baseline JPEG of the picture's color with the given quality (0..100); alpha is dropped.
bool WriteJpeg(const std::string& path, const SPixelView& picture, int quality);
