#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "image/RgbImage.h"
#include "support/TempFolder.h"

// Little-endian byte builder for hand-made file fixtures.
class ByteBuilder {
public:
    ByteBuilder& U8(unsigned value);
    ByteBuilder& U16(unsigned value);
    ByteBuilder& U32(std::uint32_t value);
    ByteBuilder& Bytes(const std::vector<std::uint8_t>& bytes);
    ByteBuilder& Repeat(unsigned value, std::size_t count);
    std::vector<std::uint8_t> Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }

private:
    std::vector<std::uint8_t> data_;
};

// A picture whose pixels all differ: red from x, green from y, blue from both.
CRgbImage MakeGradient(int width, int height, bool withAlpha = false);

// Pixel (x, y) of a picture as its first three bytes, packed like a ColorRef.
ColorRef PixelAt(const CRgbImage& picture, int x, int y);

// First channelCount bytes of pixel (x, y).
std::vector<int> PixelBytes(const CRgbImage& picture, int x, int y);

// One frame of a GIF written by WriteGif.
struct GifFrame {
    int left, top, width, height;
    std::vector<GifPixelType> indices; // rows in the order they are stored
    bool hasControl = true;
    int disposal = DISPOSAL_UNSPECIFIED;
    int delay = 0;
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlaced = false;
};

// Writes a GIF89a through giflib's encoder with the palette 0 black, 1 red, 2 green, 3 blue.
bool WriteGif(const std::string& path, int width, int height, const std::vector<GifFrame>& frames);

// Writes a deflate-compressed RGB TIFF with one flat-colored page per color (odd columns have
// their blue lowest bit flipped, so columns can be told apart).
bool WriteTiff(const std::string& path, int width, int height, const std::vector<ColorRef>& pages);

// The 128-byte header of a run-length coded PCX.
ByteBuilder SPcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine,
                      const std::vector<ColorRef>& egaPalette = {});

// The 18-byte header of a TGA without image id.
ByteBuilder STgaHeader(int type, int bits, int width, int height, int descriptor, int mapLength = 0,
                      int mapBits = 0);

// Peak signal-to-noise ratio in dB over the first three channels of two pictures of the same size
// (1000 when they are equal, 0 when the sizes differ).
double PicturePsnr(const CRgbImage& expected, const CRgbImage& actual);

// Writes an uncompressed movie header of width x height pixels at 12 frames per second and 24
// frames, padded to 100 bytes.
void WriteMovie(const std::string& path, int width, int height);
