#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"

// Decodes a PNG held in memory into RGB: every bit depth and colour type, interlaced or not; the
// alpha channel is dropped and the stored colours kept as they are.
bool ReadPng(const std::vector<std::uint8_t>& data, SDecodedPicture& out);
