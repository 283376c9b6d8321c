#pragma once

#include <cstdint>

#include "engine/EffectMode.h"

// The enumerations of the project; all are stored as 32-bit integers, and values read from a file
// are kept as they are, known or not.

enum class PublishFormat : std::int32_t {
    Avi = 0,
    Swf = 1,
    Flv = 2,
    ImageFiles = 3,
    GifAnimation = 4,
    // Movie formats written through libavformat; projects that use them are stored as version 6.
    WebM = 5,
    Mp4 = 6,
    Mov = 7,
};

enum class PublishBackground : std::int32_t { FlatColor = 0, Workspace = 1, Transparent = 2 };

enum class TransparencyMode : std::int32_t { None = 0, FromBackground = 1, Manual = 2 };

enum class VideoCodec : std::int32_t { Sorenson = 0, Flash8 = 1 };

enum class ImageFormat : std::int32_t { Bmp = 0, Jpeg = 1, Png = 2, Tiff = 3 };

// How a transparent publish run fills the alpha channel. Classic keeps the blended alpha of old
// (the color channels as drawn, alpha blended like a color); Premultiplied holds the particles'
// light and their coverage apart, so that premultiplied "over" on any background gives the render
// on that background; Straight is that picture divided by its coverage, for formats that store
// straight alpha.
enum class AlphaMode : std::int32_t { Classic = 0, Straight = 1, Premultiplied = 2 };
// Straight: every reader of PNG, GIF, WebM and AVI takes alpha as straight, so the frames look
// right wherever they are opened without the user telling the reader anything.
constexpr AlphaMode kDefaultPublishAlpha = AlphaMode::Straight;

// A four-character code, the first character in the low byte.
constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}
