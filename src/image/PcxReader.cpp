/*
 * Decodes a PCX picture into RGB. ReadHeader checks the 128-byte header and the bit and plane
 * layouts handled. Unpack produces the raw scan lines, copied or run-length decoded. ReadPalette
 * picks the 256-entry palette at the file's end, a black and white pair, or the 16 header entries.
 * ConvertLine turns each line into RGB, straight from three planes or through palette indexes from
 * PixelIndex.
 */
#include "image/PcxReader.h"

#include <array>

#include "image/ByteReader.h"
#include "image/PictureLimits.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteOffset = 16;    // 16-color palette inside the header
constexpr std::size_t kWidePaletteSize = 769; // marker 0x0C and 256 RGB entries at the file's end

struct SPcxHeader {
    int bitsPerPixel = 0;
    int planes = 0;
    int bytesPerLine = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool compressed = true;
};

bool ReadHeader(const std::vector<std::uint8_t>& data, SPcxHeader& header, SDecodedPicture& out) {
    CByteReader in(data);
    if (in.U8() != 0x0A) { // manufacturer
        return false;
    }
    in.U8(); // version
    const std::uint8_t encoding = in.U8();
    header.bitsPerPixel = in.U8();
    const int xMin = in.U16();
    const int yMin = in.U16();
    const int xMax = in.U16();
    const int yMax = in.U16();
    // Skips to offset 65, where plane count and bytes per line follow; the bytes in between are
    // not read.
    in.Seek(65);
    header.planes = in.U8();
    header.bytesPerLine = in.U16();
    // Requiring more than 128 bytes guarantees the header palette exists and that the subtractions
    // in Unpack cannot wrap. Coordinates are inclusive: 0..639 gives a width of 640.
    if (in.Failed() || data.size() <= kHeaderSize || encoding > 1 || xMax < xMin || yMax < yMin) {
        return false;
    }
    header.compressed = encoding == 1;
    header.width = xMax - xMin + 1;
    header.height = yMax - yMin + 1;
    const bool known =
        (header.bitsPerPixel == 8 && (header.planes == 1 || header.planes == 3 || header.planes == 4)) ||
        (header.bitsPerPixel == 1 && header.planes >= 1 && header.planes <= 4) ||
        ((header.bitsPerPixel == 2 || header.bitsPerPixel == 4) && header.planes == 1);
    // Each plane's line must hold width * bits bits. The last check bounds the unpacked bytes per
    // line times the height before Unpack allocates them.
    return known && header.bytesPerLine * 8 >= header.width * header.bitsPerPixel &&
           AcceptDeclaredSize(header.width, header.height, out) &&
           IsAcceptedPictureSize(static_cast<std::int64_t>(header.bytesPerLine) * header.planes,
                                 header.height, 1);
}

// Unpacks the run-length coded scan lines (runs may cross lines); missing data fails.
bool Unpack(const std::vector<std::uint8_t>& data, const SPcxHeader& header,
            std::vector<std::uint8_t>& lines) {
    const std::size_t total = static_cast<std::size_t>(header.bytesPerLine) *
                              static_cast<std::size_t>(header.planes * header.height);
    if (!header.compressed) {
        if (data.size() - kHeaderSize < total) {
            return false;
        }
        lines.assign(data.begin() + kHeaderSize,
                     data.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + total));
        return true;
    }
    // A two-byte run yields at most 63 bytes, so a file far too short is refused before the buffer
    // is allocated. Example: 1000 data bytes can give at most 31500.
    if ((data.size() - kHeaderSize) / 2 * 63 < total) {
        return false; // a run of two bytes gives at most 63
    }
    lines.assign(total, 0);
    std::size_t in = kHeaderSize;
    std::size_t out = 0;
    while (out < total) {
        if (in >= data.size()) {
            return false;
        }
        std::size_t count = 1;
        std::uint8_t value = data[in++];
        // The top two bits mark a run with its count in the low six bits; a count of 0 writes
        // nothing. Runs continue across lines, and bytes beyond the total are dropped.
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            if (in >= data.size()) {
                return false;
            }
            value = data[in++];
        }
        for (std::size_t i = 0; i < count && out < total; ++i) {
            lines[out++] = value;
        }
    }
    return true;
}

using Palette = std::vector<std::array<std::uint8_t, 3>>;

Palette ReadPalette(const std::vector<std::uint8_t>& data, const SPcxHeader& header) {
    Palette palette;
    if (header.bitsPerPixel == 8 && header.planes == 1) {
        const bool present =
            data.size() >= kHeaderSize + kWidePaletteSize && data[data.size() - kWidePaletteSize] == 0x0C;
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint8_t* entry = data.data() + data.size() - kWidePaletteSize + 1 + i * 3;
            const auto grey = static_cast<std::uint8_t>(i);
            palette.push_back(present ? std::array{entry[0], entry[1], entry[2]}
                                      : std::array{grey, grey, grey});
        }
    } else if (header.bitsPerPixel == 1 && header.planes == 1) {
        // One bit in one plane: index 0 is black, 1 is white.
        palette = {{0, 0, 0}, {255, 255, 255}};
    } else {
        // All other layouts use the 16 header entries, which the header's minimum size makes
        // present.
        for (std::size_t i = 0; i < 16; ++i) {
            const std::uint8_t* entry = data.data() + kPaletteOffset + i * 3;
            palette.push_back({entry[0], entry[1], entry[2]});
        }
    }
    return palette;
}

// Palette index of pixel x: bits of one plane (packed from the most significant bit), or one bit
// from each of several planes.
unsigned PixelIndex(const SPcxHeader& header, const std::uint8_t* line, std::int64_t x) {
    if (header.planes == 1) {
        const int bits = header.bitsPerPixel;
        const std::int64_t firstBit = x * bits;
        const unsigned mask = (1u << bits) - 1;
        // Example: 2 bits, x = 5: firstBit is 10, so byte 1 shifted right by 8 - 2 - 2 = 4 and
        // masked with 3.
        return (line[firstBit / 8] >> (8 - bits - firstBit % 8)) & mask;
    }
    unsigned index = 0;
    for (int plane = 0; plane < header.planes; ++plane) {
        // Each plane gives one bit, with plane 0 the least significant; four planes give 0..15.
        index |= ((line[plane * header.bytesPerLine + x / 8] >> (7 - x % 8)) & 1u) << plane;
    }
    return index;
}

void ConvertLine(const SPcxHeader& header, const Palette& palette, const std::uint8_t* line,
                 std::uint8_t* rgb) {
    // 8 bits in 3 or 4 planes: planes 0..2 are red, green and blue, and a fourth plane is ignored.
    const bool trueColor = header.bitsPerPixel == 8 && header.planes >= 3;
    for (std::int64_t x = 0; x < header.width; ++x, rgb += 3) {
        if (trueColor) {
            for (int c = 0; c < 3; ++c) {
                rgb[c] = line[c * header.bytesPerLine + x];
            }
        } else {
            // The modulo keeps an index inside a smaller palette, such as the two-color one.
            const auto& color = palette[PixelIndex(header, line, x) % palette.size()];
            std::copy(color.begin(), color.end(), rgb);
        }
    }
}

} // namespace

bool ReadPcx(const std::vector<std::uint8_t>& data, SDecodedPicture& out) {
    SPcxHeader header;
    std::vector<std::uint8_t> lines;
    if (!ReadHeader(data, header, out) || !Unpack(data, header, lines)) {
        return false;
    }
    const Palette palette = ReadPalette(data, header);
    // Bytes of all planes of one scan line, which is how far each line advances in the unpacked
    // data.
    const std::size_t lineBytes = static_cast<std::size_t>(header.bytesPerLine * header.planes);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(header.width * header.height * 3));
    for (std::int64_t y = 0; y < header.height; ++y) {
        ConvertLine(header, palette, lines.data() + static_cast<std::size_t>(y) * lineBytes,
                    rgb.data() + static_cast<std::size_t>(y * header.width * 3));
    }
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    out.frames.assign(1, std::move(rgb));
    out.delays.clear();
    return true;
}
