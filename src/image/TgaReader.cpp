/*
 * Decodes a TGA held in memory into one RGB frame, top row first. ReadHeader reads the fixed
 * header, refuses unknown layouts and declared sizes, and loads the color map when the pixels
 * index one. ReadPixels then collects every pixel in stored order, expanding run-length packets
 * and turning each pixel into RGB through ReadPixel. ReadTga places each stored pixel by the
 * origin bits. All stages read from one CByteReader whose failure is checked after each stage;
 * every alpha byte is read and dropped.
 */
#include "image/TgaReader.h"

#include <array>

#include "image/ByteReader.h"
#include "image/PictureLimits.h"

namespace {

// Image type codes; adding kRunLengthFlag gives the run-length coded forms, so 9, 10 and 11 decode
// as 1, 2 and 3.
constexpr int kColorMapped = 1;
constexpr int kTrueColor = 2;
constexpr int kGrey = 3;
constexpr int kRunLengthFlag = 8;

using Rgb = std::array<std::uint8_t, 3>;

struct STgaHeader {
    int imageType = 0;
    int mapFirst = 0;
    int pixelBits = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topOrigin = false;
    bool rightOrigin = false;
    std::vector<Rgb> colorMap;
};

// Bits 10–14 are red, 5–9 green, 0–4 blue; bit 15 is ignored. Each 5-bit value is widened by
// repeating its top bits below, e.g. 31 gives 255 and 16 gives 128 | 4 = 132.
Rgb Expand16(std::uint32_t value) {
    const auto five = [](std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
    return {five((value >> 10) & 0x1F), five((value >> 5) & 0x1F), five(value & 0x1F)};
}

// One color of the given width in bits, stored little-endian as B, G, R(, A).
Rgb ReadColor(CByteReader& in, int bits) {
    if (bits == 15 || bits == 16) {
        return Expand16(in.U16());
    }
    const std::uint8_t blue = in.U8();
    const std::uint8_t green = in.U8();
    const std::uint8_t red = in.U8();
    if (bits == 32) {
        in.U8(); // alpha
    }
    return {red, green, blue};
}

// Color-mapped pictures need a present map and 8- or 16-bit indices; true-color and grey pictures
// are judged on pixel width alone, whatever their map type.
bool IsKnownLayout(const STgaHeader& header, int mapType, int mapBits) {
    switch (header.imageType & ~kRunLengthFlag) {
    case kColorMapped:
        return mapType == 1 && (header.pixelBits == 8 || header.pixelBits == 16) &&
               (mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32);
    case kTrueColor:
        return header.pixelBits == 15 || header.pixelBits == 16 || header.pixelBits == 24 ||
               header.pixelBits == 32;
    case kGrey:
        return header.pixelBits == 8 || header.pixelBits == 16;
    default:
        return false;
    }
}

// Reads the 18 header bytes in file order, then the image ID and the color map that follow them.
bool ReadHeader(CByteReader& in, STgaHeader& header, SDecodedPicture& out) {
    const int idLength = in.U8();
    const int mapType = in.U8();
    header.imageType = in.U8();
    header.mapFirst = in.U16();
    const int mapLength = in.U16();
    const int mapBits = in.U8();
    in.Skip(4); // x and y origin
    header.width = in.U16();
    header.height = in.U16();
    header.pixelBits = in.U8();
    const int descriptor = in.U8();
    // Descriptor bit 4 marks rows stored right to left, bit 5 marks the top row stored first.
    header.rightOrigin = (descriptor & 0x10) != 0;
    header.topOrigin = (descriptor & 0x20) != 0;
    if (in.Failed() || !IsKnownLayout(header, mapType, mapBits) ||
        !AcceptDeclaredSize(header.width, header.height, out)) {
        return false;
    }
    in.Skip(static_cast<std::size_t>(idLength));
    // Each entry takes whole bytes, e.g. 256 entries of 24 bits make 768 bytes, and 15-bit entries
    // take 2 bytes each.
    const std::size_t mapBytes =
        static_cast<std::size_t>(mapLength) * static_cast<std::size_t>((mapBits + 7) / 8);
    // Without a map the header is done unless a read failed. A declared map longer than the
    // remaining bytes fails the picture before any entry is read.
    if (mapType != 1 || in.Remaining() < mapBytes) {
        return mapType != 1 && !in.Failed();
    }
    if ((header.imageType & ~kRunLengthFlag) != kColorMapped) {
        in.Skip(mapBytes); // a map that true-color pictures carry but do not use
        return true;
    }
    for (int i = 0; i < mapLength; ++i) {
        header.colorMap.push_back(ReadColor(in, mapBits));
    }
    return !in.Failed();
}

Rgb ReadPixel(CByteReader& in, const STgaHeader& header) {
    switch (header.imageType & ~kRunLengthFlag) {
    case kColorMapped: {
        const std::uint32_t index = header.pixelBits == 8 ? in.U8() : in.U16();
        // Indices count from mapFirst; one outside the map gives black, e.g. mapFirst 16 and index
        // 10 give entry −6.
        const std::int64_t entry = static_cast<std::int64_t>(index) - header.mapFirst;
        return entry >= 0 && entry < static_cast<std::int64_t>(header.colorMap.size())
                   ? header.colorMap[static_cast<std::size_t>(entry)]
                   : Rgb{0, 0, 0};
    }
    case kGrey: {
        const std::uint8_t grey = in.U8();
        if (header.pixelBits == 16) {
            in.U8(); // alpha
        }
        return {grey, grey, grey};
    }
    default:
        return ReadColor(in, header.pixelBits);
    }
}

// Pixels in stored order; run-length packets may cross rows but not the end of the picture.
bool ReadPixels(CByteReader& in, const STgaHeader& header, std::vector<Rgb>& pixels) {
    const std::size_t total = static_cast<std::size_t>(header.width * header.height);
    const std::size_t pixelBytes = static_cast<std::size_t>((header.pixelBits + 7) / 8);
    const bool runLength = (header.imageType & kRunLengthFlag) != 0;
    // Every run-length packet takes at least two bytes and gives at most 128 pixels.
    const std::size_t mostPixels = runLength ? in.Remaining() / 2 * 128 : in.Remaining() / pixelBytes;
    if (mostPixels < total) {
        return false;
    }
    pixels.reserve(total);
    while (pixels.size() < total) {
        const int packet = runLength ? in.U8() : 0;
        // The low 7 bits hold the count minus one and the high bit marks a repeated pixel.
        // Uncompressed data is read as one raw packet of every pixel.
        const std::size_t count = runLength ? static_cast<std::size_t>(packet & 0x7F) + 1 : total;
        if (in.Failed() || count > total - pixels.size()) {
            return false;
        }
        const bool repeated = (packet & 0x80) != 0;
        for (std::size_t i = 0; i < count; ++i) {
            // A repeated packet reads one pixel and copies it count − 1 times; a raw packet reads
            // each pixel.
            pixels.push_back(repeated && i > 0 ? pixels.back() : ReadPixel(in, header));
        }
        if (in.Failed()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadTga(const std::vector<std::uint8_t>& data, SDecodedPicture& out) {
    CByteReader in(data);
    STgaHeader header;
    std::vector<Rgb> pixels;
    if (!ReadHeader(in, header, out) || !ReadPixels(in, header, pixels)) {
        return false;
    }
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::int64_t stored = 0; stored < header.height; ++stored) {
        // Rows are stored bottom first unless topOrigin; with height 4, stored row 0 lands in row
        // 3.
        const std::int64_t y = header.topOrigin ? stored : header.height - 1 - stored;
        for (std::int64_t column = 0; column < header.width; ++column) {
            const std::int64_t x = header.rightOrigin ? header.width - 1 - column : column;
            const Rgb& color = pixels[static_cast<std::size_t>(stored * header.width + column)];
            std::copy(color.begin(), color.end(), rgb.begin() + (y * header.width + x) * 3);
        }
    }
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    // Always a single frame with no delays.
    out.frames.assign(1, std::move(rgb));
    out.delays.clear();
    return true;
}
