#pragma once

#include <cstdint>

// Converts width × height pixels (top row first, B, G, R in the first three of bytesPerPixel
// bytes) into the encoder's padded YUV 4:2:0 picture of paddedWidth × paddedHeight (multiples of
// 16) in studio range: luma 16 + 219/255 (0.299 R + 0.587 G + 0.114 B), chroma 128 + 224/255 of
// the full-range difference, averaged over the pixels of each 2×2 group that lie inside the frame,
// in single precision; padding holds luma 0 and chroma 128.
void ConvertBgrToYuv(int width, int height, const std::uint8_t* pixels, int bytesPerPixel, int paddedWidth,
                     int paddedHeight, std::uint8_t* picture);
