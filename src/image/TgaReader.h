#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"

// Decodes a Truevision TGA held in memory: color-mapped, true-color (15/16, 24, 32 bits) and
// grey pictures, uncompressed or run-length coded, with either origin.
bool ReadTga(const std::vector<std::uint8_t>& data, SDecodedPicture& out);
