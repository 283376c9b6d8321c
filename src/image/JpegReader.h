#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"

// Decodes a baseline or progressive JPEG (grey, YCbCr, RGB, CMYK) held in memory into RGB.
bool ReadJpeg(const std::vector<std::uint8_t>& data, SDecodedPicture& out);
