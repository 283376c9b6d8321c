#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded bitmap character: premultiplied 32-bit pixels with alpha in the high byte, red, green
// and blue below it (the layout cairo draws from), top row first.
struct SSwfBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The pixel of SSwfBitmap for a color with straight alpha.
std::uint32_t PremultipliedPixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a);

// Decodes the bitmap tags of a movie. Sizes from the file are checked before anything is
// allocated (at most kSwfMaxBitmapPixels); every failure gives false and leaves the bitmap empty.
class CSwfBitmapDecoder {
public:
    // DefineBits (with the movie's JPEG tables), DefineBitsJPEG2 (JPEG, PNG or GIF data) and
    // DefineBitsJPEG3 (with zlib-compressed alpha bytes, alphaSize 0 when none).
    static bool DecodeJpeg(const std::uint8_t* data, std::size_t size,
                           const std::vector<std::uint8_t>& tables, const std::uint8_t* alpha,
                           std::size_t alphaSize, SSwfBitmap& out);
    // The body of DefineBitsLossless or DefineBitsLossless2 after the character id.
    static bool DecodeLossless(const std::uint8_t* data, std::size_t size, bool withAlpha, SSwfBitmap& out);
};
