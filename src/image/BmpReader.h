#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"

// Decodes a Windows or OS/2 bitmap held in memory: 1, 4 and 8 bits with a palette (RLE4 and RLE8
// too), 16 and 32 bits with or without bit fields, 24 bits; bottom-up and top-down rows.
bool ReadBmp(const std::vector<std::uint8_t>& data, SDecodedPicture& out);
