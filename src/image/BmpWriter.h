#pragma once

#include <string>

#include "image/PixelView.h"

// Writes a standard uncompressed 24-bit bitmap (bottom-up rows of B, G, R padded to 4 bytes);
// any alpha is dropped.
bool WriteBmp24(const std::string& path, const SPixelView& picture);
