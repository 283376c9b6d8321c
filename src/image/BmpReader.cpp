/*
 * Decodes a BMP held in memory into packed RGB rows, top row first. ReadHeaders parses the file
 * header and either the 12-byte core header or a longer info header into SBmpHeader, fills in
 * default masks, checks the encoding and declared size, and reads the palette. ReadBmp then sends
 * run-length pictures through CRleDecoder, which yields palette indices in stored row order, and
 * all others through DecodeUncompressed. Both decoders map stored rows to picture rows with
 * PictureRow and turn indices or pixel values into colors with PaletteColor or the masks. Every
 * read goes through CByteReader, so a truncated header shows up as one failed flag checked at the
 * end.
 */
#include "image/BmpReader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "image/ByteReader.h"
#include "image/PictureLimits.h"

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

using Rgb = std::array<std::uint8_t, 3>;

// Everything the decoders need from the headers. Sizes are 64-bit so that negating the most
// negative 32-bit height still fits and products such as width times bits per pixel are formed in
// 64 bits; height is kept positive, with its direction in topDown.
struct SBmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t pixelOffset = 0;
    std::uint32_t colorsUsed = 0;
    std::array<std::uint32_t, 3> masks{};
    std::vector<Rgb> palette;
};

// The core header has unsigned 16-bit sizes and no compression field, so these pictures keep the
// default uncompressed encoding and bottom-up rows.
bool ReadCoreHeader(CByteReader& in, SBmpHeader& header) {
    header.width = in.U16();
    header.height = in.U16();
    in.U16(); // planes
    header.bitsPerPixel = in.U16();
    return !in.Failed();
}

// A negative height marks rows stored top row first; the sign moves into topDown and the height is
// stored as its magnitude.
bool ReadInfoHeader(CByteReader& in, SBmpHeader& header) {
    header.width = in.I32();
    const std::int64_t height = in.I32();
    header.topDown = height < 0;
    header.height = height < 0 ? -height : height;
    in.U16(); // planes
    header.bitsPerPixel = in.U16();
    header.compression = in.U32();
    in.Skip(12); // image size and resolution
    header.colorsUsed = in.U32();
    in.Skip(4); // colors important
    // Bit-field masks come right after these 40 bytes, inside a longer header or after a short one.
    if (header.compression == kBitFields || header.compression == kAlphaBitFields) {
        for (auto& mask : header.masks) {
            mask = in.U32();
        }
    }
    return !in.Failed();
}

// Without bit fields, 16- and 32-bit pixels use fixed masks: five bits each of red, green and
// blue, or one byte each with the top byte ignored. Every other compression keeps the masks read
// from the header.
void SetDefaultMasks(SBmpHeader& header) {
    if (header.compression != kRgb) {
        return;
    }
    if (header.bitsPerPixel == 16) {
        header.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (header.bitsPerPixel == 32) {
        header.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
}

// Only these compression and bit-depth pairs have a decoder here; any other pair, or a compression
// value not listed, refuses the file.
bool IsSupportedEncoding(const SBmpHeader& header) {
    switch (header.compression) {
    case kRgb:
        return header.bitsPerPixel == 1 || header.bitsPerPixel == 4 || header.bitsPerPixel == 8 ||
               header.bitsPerPixel == 16 || header.bitsPerPixel == 24 || header.bitsPerPixel == 32;
    case kRle8:
        return header.bitsPerPixel == 8;
    case kRle4:
        return header.bitsPerPixel == 4;
    case kBitFields:
    case kAlphaBitFields:
        return header.bitsPerPixel == 16 || header.bitsPerPixel == 32;
    default:
        return false;
    }
}

// Core-header entries are 3 bytes (B, G, R), info-header entries 4 with a reserved byte. The count
// starts at 2 to the bits per pixel, drops to colorsUsed when that is smaller, then to what fits
// before the pixel data. Example: 8 bits, a 40-byte header and pixelOffset 118 leave 118 - 54 = 64
// bytes, so 16 entries are read.
bool ReadPalette(CByteReader& in, std::uint32_t headerSize, SBmpHeader& header) {
    if (header.bitsPerPixel > 8) {
        return true;
    }
    const std::size_t entrySize = headerSize == kCoreHeaderSize ? 3 : 4;
    std::size_t count = std::size_t{1} << header.bitsPerPixel;
    if (header.colorsUsed != 0 && header.colorsUsed < count) {
        count = header.colorsUsed;
    }
    if (header.pixelOffset > in.Position()) {
        count = std::min(count, (header.pixelOffset - in.Position()) / entrySize);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t blue = in.U8();
        const std::uint8_t green = in.U8();
        const std::uint8_t red = in.U8();
        if (entrySize == 4) {
            in.U8(); // reserved
        }
        header.palette.push_back({red, green, blue});
    }
    return !in.Failed();
}

// The order matters: the signature and header size are checked first, then the declared size is
// accepted before the palette is read.
bool ReadHeaders(const std::vector<std::uint8_t>& data, SBmpHeader& header, SDecodedPicture& out) {
    CByteReader in(data);
    if (in.U8() != 'B' || in.U8() != 'M') {
        return false;
    }
    in.Skip(8); // file size and reserved words
    header.pixelOffset = in.U32();
    const std::uint32_t headerSize = in.U32();
    const bool core = headerSize == kCoreHeaderSize;
    // Any header that is not the 12-byte core header must at least hold the 40 bytes
    // ReadInfoHeader reads.
    if (!core && (headerSize < kInfoHeaderSize || headerSize > 1024)) {
        return false;
    }
    const bool parsed = core ? ReadCoreHeader(in, header) : ReadInfoHeader(in, header);
    if (!parsed) {
        return false;
    }
    // Moves past any header bytes beyond those parsed, so a longer header does not shift the
    // palette.
    in.Seek(14 + headerSize); // the palette; only pictures without bit fields have one
    SetDefaultMasks(header);
    // The last check keeps data.size() - pixelOffset, which both decoders compute, from wrapping.
    return IsSupportedEncoding(header) && AcceptDeclaredSize(header.width, header.height, out) &&
           ReadPalette(in, headerSize, header) && header.pixelOffset < data.size();
}

// An index beyond the entries read gives black instead of reading past the palette.
Rgb PaletteColor(const SBmpHeader& header, unsigned index) {
    return index < header.palette.size() ? header.palette[index] : Rgb{0, 0, 0};
}

// Scales the masked bits to 0..255. Example: mask 0x03E0 gives shift 5 and maximum 31, so a field
// of 16 becomes 16 * 255 / 31 = 131 and a full field of 31 becomes 255.
std::uint8_t MaskedChannel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint64_t maximum = mask >> shift;
    return static_cast<std::uint8_t>(((value & mask) >> shift) * std::uint64_t{255} / maximum);
}

// One-bit pixels take the most significant bit first and four-bit pixels the high nibble first: at
// 4 bits, x = 3 reads the low nibble of row[1]. 24-bit pixels are stored B, G, R; 16- and 32-bit
// pixels are read as little-endian values and split by the masks.
Rgb PixelColor(const SBmpHeader& header, const std::uint8_t* row, std::int64_t x) {
    switch (header.bitsPerPixel) {
    case 1:
        return PaletteColor(header, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return PaletteColor(header, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
    case 8:
        return PaletteColor(header, row[x]);
    case 24:
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    default: {
        const std::uint8_t* p = row + x * (header.bitsPerPixel / 8);
        const std::uint32_t value =
            header.bitsPerPixel == 16
                ? (p[0] | p[1] << 8)
                : (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        return {MaskedChannel(value, header.masks[0]), MaskedChannel(value, header.masks[1]),
                MaskedChannel(value, header.masks[2])};
    }
    }
}

void PutPixel(std::vector<std::uint8_t>& rgb, std::size_t pixel, const Rgb& color) {
    rgb[pixel * 3] = color[0];
    rgb[pixel * 3 + 1] = color[1];
    rgb[pixel * 3 + 2] = color[2];
}

// Bottom-up files store the last picture row first: with height 4, stored row 0 is picture row 3.
std::int64_t PictureRow(const SBmpHeader& header, std::int64_t storedRow) {
    return header.topDown ? storedRow : header.height - 1 - storedRow;
}

bool DecodeUncompressed(const std::vector<std::uint8_t>& data, const SBmpHeader& header,
                        std::vector<std::uint8_t>& rgb) {
    // Rows are padded to a multiple of 4 bytes. Example: width 3 at 24 bits gives (72 + 31) / 32 *
    // 4 = 12 bytes; width 10 at 1 bit gives 4 bytes.
    const std::int64_t stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
    // All rows must lie inside the data before any is read, so the loop reads rows without further
    // checks.
    if (static_cast<std::uint64_t>(stride * header.height) > data.size() - header.pixelOffset) {
        return false;
    }
    for (std::int64_t stored = 0; stored < header.height; ++stored) {
        const std::uint8_t* row = data.data() + header.pixelOffset + stored * stride;
        const std::int64_t first = PictureRow(header, stored) * header.width;
        for (std::int64_t x = 0; x < header.width; ++x) {
            PutPixel(rgb, static_cast<std::size_t>(first + x), PixelColor(header, row, x));
        }
    }
    return true;
}

// Run-length decoding into palette indices, rows in stored order. A run that goes past the end of
// its row is cut there (some writers let runs cover the row's padding); runs below the last row and
// data that end before the picture is complete make the file invalid.
class CRleDecoder {
public:
    // Indices start at 0, so pixels a delta or an early end of line skips take palette entry 0.
    CRleDecoder(const std::vector<std::uint8_t>& data, const SBmpHeader& header)
        : in_(data), header_(header), fourBit_(header.compression == kRle4),
          indices_(static_cast<std::size_t>(header.width * header.height), 0) {
        in_.Seek(header.pixelOffset);
    }

    // An end-of-bitmap code finishes decoding; if the data simply run out, the result counts only
    // when end-of-line codes have already moved past the last row.
    bool Decode() {
        while (true) {
            const std::uint8_t count = in_.U8();
            const std::uint8_t value = in_.U8();
            if (in_.Failed()) {
                return y_ >= header_.height;
            }
            if (!Step(count, value)) {
                return false;
            }
            if (finished_) {
                return true;
            }
        }
    }

    const std::vector<std::uint8_t>& Indices() const { return indices_; }

private:
    bool Step(std::uint8_t count, std::uint8_t value) {
        if (count > 0) {
            return Run(count, value);
        }
        switch (value) {
        case 0: // end of line
            x_ = 0;
            ++y_;
            // y_ may reach height: an end of line after the last row is accepted, but a run or
            // absolute block there fails through InPicture.
            return y_ <= header_.height;
        case 1: // end of bitmap
            finished_ = true;
            return true;
        case 2: { // delta
            // x_ is clamped to the width first, so the overshoot of a cut run does not push the
            // delta further right.
            x_ = std::min(x_, header_.width) + in_.U8();
            y_ += in_.U8();
            return !in_.Failed() && x_ <= header_.width && y_ <= header_.height;
        }
        default:
            return Absolute(value);
        }
    }

    bool InPicture() const { return y_ < header_.height; }

    // Pixels past the row's width are dropped while x_ still advances, which cuts runs at the row
    // end.
    void Put(int index) {
        if (x_ < header_.width) {
            indices_[static_cast<std::size_t>(y_ * header_.width + x_)] = static_cast<std::uint8_t>(index);
        }
        ++x_;
    }

    bool Run(int count, std::uint8_t value) {
        if (!InPicture()) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            // A four-bit run alternates the value's nibbles, high first: count 5 with value 0x12
            // gives 1, 2, 1, 2, 1.
            Put(fourBit_ ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
        }
        return true;
    }

    // count is 3 to 255 here, since 0, 1 and 2 are escape codes. The data bytes are padded to an
    // even count: in RLE4, count 5 needs 3 bytes and 4 are consumed. The length check comes before
    // Here() is read, so source stays inside the data.
    bool Absolute(int count) {
        const int bytes = fourBit_ ? (count + 1) / 2 : count;
        if (!InPicture() || in_.Remaining() < static_cast<std::size_t>(bytes + bytes % 2)) {
            return false;
        }
        const std::uint8_t* source = in_.Here();
        for (int i = 0; i < count; ++i) {
            Put(fourBit_ ? (i % 2 == 0 ? source[i / 2] >> 4 : source[i / 2] & 0xF) : source[i]);
        }
        in_.Skip(static_cast<std::size_t>(bytes + bytes % 2)); // runs are padded to 16 bits
        return true;
    }

    CByteReader in_;
    const SBmpHeader& header_;
    bool fourBit_;
    std::vector<std::uint8_t> indices_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
    bool finished_ = false;
};

// The indices come in stored row order; PictureRow places each stored row in the output.
bool DecodeRle(const std::vector<std::uint8_t>& data, const SBmpHeader& header,
               std::vector<std::uint8_t>& rgb) {
    CRleDecoder decoder(data, header);
    if (!decoder.Decode()) {
        return false;
    }
    const auto& indices = decoder.Indices();
    for (std::int64_t stored = 0; stored < header.height; ++stored) {
        const std::int64_t first = PictureRow(header, stored) * header.width;
        for (std::int64_t x = 0; x < header.width; ++x) {
            PutPixel(rgb, static_cast<std::size_t>(first + x),
                     PaletteColor(header, indices[static_cast<std::size_t>(stored * header.width + x)]));
        }
    }
    return true;
}

// Whether the run-length data can reach the last row: no code moves down further than a delta,
// 255 rows for 4 bytes.
bool RleCanReachLastRow(const std::vector<std::uint8_t>& data, const SBmpHeader& header) {
    // An end of line moves down one row for 2 bytes and a delta at most 255 rows for 4. Example:
    // 10 coded bytes reach at most 10 / 4 * 255 + 2 / 2 + 1 = 512 rows, so a taller picture is
    // refused before decoding.
    const std::uint64_t codedBytes = data.size() - header.pixelOffset;
    return static_cast<std::uint64_t>(header.height) <= codedBytes / 4 * 255 + codedBytes % 4 / 2 + 1;
}

} // namespace

// out is only changed once decoding has succeeded, apart from what the declared-size check
// records.
bool ReadBmp(const std::vector<std::uint8_t>& data, SDecodedPicture& out) {
    SBmpHeader header;
    if (!ReadHeaders(data, header, out)) {
        return false;
    }
    const bool rle = header.compression == kRle8 || header.compression == kRle4;
    if (rle && !RleCanReachLastRow(data, header)) {
        return false;
    }
    // Three bytes per pixel, filled by exactly one of the two decoders.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(header.width * header.height * 3));
    if (!(rle ? DecodeRle(data, header, rgb) : DecodeUncompressed(data, header, rgb))) {
        return false;
    }
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    out.frames.assign(1, std::move(rgb));
    out.delays.clear();
    return true;
}
