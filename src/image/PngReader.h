#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"

// Decodes a PNG held in memory into RGB: every bit depth and color type, interlaced or not; the
// alpha channel is dropped and the stored colors kept as they are.
bool ReadPng(const std::vector<std::uint8_t>& data, SDecodedPicture& out);
