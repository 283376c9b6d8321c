#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"

// Decodes a ZSoft PCX picture held in memory: 1-bit mono; 1-bit x 2, 3 or 4 planes and 2-bit or
// 4-bit packed, with the 16-color palette of the header; 8-bit with the 256-color palette (grey
// without one); 8-bit x 3 or 4 planes (true color).
bool ReadPcx(const std::vector<std::uint8_t>& data, SDecodedPicture& out);
