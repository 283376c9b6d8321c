/*
 * Decodes the movie's bitmap tags into SSwfBitmap pixels. DecodeJpeg sniffs the data: PNG and GIF
 * go to their readers, and anything else is treated as JPEG, joined to the shared tables, cleaned
 * of stray markers by JoinJpeg and checked for its declared frame size before decoding; optional
 * zlib alpha bytes are then multiplied into the colors. DecodeLossless reads the format and size,
 * computes the exact inflated length from them, inflates exactly that many bytes and lets
 * UnpackLossless turn palette, 15-bit or 32-bit rows into pixels. Picture sizes are checked
 * against kSwfMaxBitmapPixels before the output pixels are allocated.
 */
#include "swf/SwfBitmap.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "image/DecodedPicture.h"
#include "image/GifReader.h"
#include "image/JpegReader.h"
#include "image/PngReader.h"
#include "swf/SwfFormat.h"

namespace {

// The format byte of a lossless bitmap; DecodeLossless refuses other values.
enum LosslessFormat : std::uint8_t { kColorMapped = 3, kRgb15 = 4, kRgb24 = 5 };

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// Packs a pixel with full alpha in the high byte and red, green and blue below it.
std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Color already multiplied by alpha (DefineBitsLossless2 stores it so); clamped, so a channel is
// never above the alpha.
std::uint32_t StoredPremultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
}

// The product is taken in 64 bits, so even 65535 x 65535 cannot overflow before the comparison.
bool IsAcceptedSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= kSwfMaxBitmapPixels;
}

// Inflates exactly expected bytes; more data than that is ignored.
bool InflateExactly(const std::uint8_t* data, std::size_t size, std::size_t expected,
                    std::vector<std::uint8_t>& out) {
    // The same 1032:1 bound as movie inflation, so expected cannot make out allocate far more than
    // size could hold.
    if (expected > static_cast<std::uint64_t>(size) * kSwfMaxInflateRatio + 1024) {
        return false;
    }
    out.assign(expected, 0);
    uLongf produced = static_cast<uLongf>(expected);
    const int result = uncompress(out.data(), &produced, data, static_cast<uLong>(size));
    // Z_BUF_ERROR is accepted because uncompress reports it when the output fills before the
    // stream ends; produced == expected is what requires every expected byte, so short data still
    // fails.
    return (result == Z_OK || result == Z_BUF_ERROR) && produced == expected;
}

// The JPEG stream as a standard file: the movie's shared tables joined to the picture, and the
// stray end-and-start marker pairs that older movies put between tables and picture taken out.
std::vector<std::uint8_t> JoinJpeg(const std::uint8_t* data, std::size_t size,
                                   const std::vector<std::uint8_t>& tables) {
    std::vector<std::uint8_t> joined;
    joined.insert(joined.end(), tables.begin(), tables.end());
    joined.insert(joined.end(), data, data + size);
    std::vector<std::uint8_t> clean;
    std::size_t i = 0;
    bool started = false;
    // Walks the marker segments at the start: each start or end of image is dropped, except the
    // first start, which is kept, and every other segment is copied with its two-byte big-endian
    // length. Example: tables FF D8, segments, FF D9 followed by a picture FF D8, segments become
    // a single FF D8 followed by both groups of segments.
    while (i + 1 < joined.size() && joined[i] == kMarker) {
        const std::uint8_t code = joined[i + 1];
        if (code == kStartOfImage || code == kEndOfImage) {
            if (code == kStartOfImage && !started) {
                clean.insert(clean.end(), {kMarker, kStartOfImage});
                started = true;
            }
            i += 2;
            continue;
        }
        // The walk stops at the start of scan, at a byte that is not a marker, or when no length
        // can be read; everything from there on is copied unchanged.
        if (code == kStartOfScan || i + 3 >= joined.size()) {
            break;
        }
        const std::size_t length = static_cast<std::size_t>(joined[i + 2]) << 8 | joined[i + 3];
        // A length running past the end is cut to what remains.
        const std::size_t end = std::min(joined.size(), i + 2 + length);
        clean.insert(clean.end(), joined.begin() + static_cast<std::ptrdiff_t>(i),
                     joined.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
    clean.insert(clean.end(), joined.begin() + static_cast<std::ptrdiff_t>(i), joined.end());
    return clean;
}

// The frame size a JPEG declares, read before decoding so that no large picture is allocated.
bool JpegFrameSize(const std::vector<std::uint8_t>& jpeg, int& width, int& height) {
    // Starts after the two start-of-image bytes; a byte that is not a marker, or running out of
    // bytes, gives false.
    std::size_t i = 2;
    while (i + 8 < jpeg.size() && jpeg[i] == kMarker) {
        const std::uint8_t code = jpeg[i + 1];
        const bool startOfFrame =
            code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame) {
            // The frame segment holds a two-byte length and one precision byte, then height and
            // width as big-endian 16-bit values, hence offsets 5 to 8.
            height = jpeg[i + 5] << 8 | jpeg[i + 6];
            width = jpeg[i + 7] << 8 | jpeg[i + 8];
            return true;
        }
        i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    return false;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* signature) {
    const std::size_t length = std::strlen(signature);
    return size >= length && std::memcmp(data, signature, length) == 0;
}

bool DecodePicture(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& tables,
                   SDecodedPicture& picture) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (StartsWith(data, size, "\x89PNG")) {
        return ReadPng(bytes, picture);
    }
    if (StartsWith(data, size, "GIF8")) {
        SLoadRequest request;
        // Only the first frame of a GIF is asked for.
        request.allFrames = false;
        return ReadGif(bytes, request, picture);
    }
    const std::vector<std::uint8_t> jpeg = JoinJpeg(data, size, tables);
    int width = 0;
    int height = 0;
    // A JPEG whose frame size cannot be found is refused before ReadJpeg runs, as is one over the
    // pixel limit.
    return JpegFrameSize(jpeg, width, height) && IsAcceptedSize(width, height) && ReadJpeg(jpeg, picture);
}

// Unpacks the inflated pixels of a lossless bitmap, rows padded to 4 bytes.
void UnpackLossless(const std::vector<std::uint8_t>& bytes, int format, std::size_t paletteSize,
                    bool withAlpha, SSwfBitmap& out) {
    // In the inflated bytes the palette comes first, then the rows, each padded to a multiple of 4
    // bytes.
    const std::size_t entryBytes = withAlpha ? 4 : 3;
    const std::size_t paletteBytes = paletteSize * entryBytes;
    const std::size_t pixelBytes = format == kColorMapped ? 1 : format == kRgb15 ? 2 : 4;
    // Example: width 5 at 2 bytes per pixel is 10 bytes, padded to a stride of 12.
    const std::size_t stride = (static_cast<std::size_t>(out.width) * pixelBytes + 3) / 4 * 4;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = bytes.data() + paletteBytes + y * stride;
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* p = row + x * pixelBytes;
            std::uint32_t& pixel = out.pixels[static_cast<std::size_t>(y) * out.width + x];
            if (format == kColorMapped) {
                const std::uint8_t* entry =
                    bytes.data() + std::min<std::size_t>(p[0], paletteSize - 1) * entryBytes;
                pixel = withAlpha ? StoredPremultiplied(entry[0], entry[1], entry[2], entry[3])
                                  : Opaque(entry[0], entry[1], entry[2]);
            } else if (format == kRgb15) {
                const std::uint32_t v =
                    static_cast<std::uint32_t>(p[0]) << 8 | p[1]; // 1 pad, 5 red, 5 green, 5 blue
                // Widens 5 bits to 8 by repeating the top bits below: 31 becomes 248 | 7 = 255 and
                // 0 stays 0.
                const auto expand = [](std::uint32_t c) { return c << 3 | c >> 2; };
                pixel = Opaque(expand(v >> 10 & 31), expand(v >> 5 & 31), expand(v & 31));
            } else {
                // A 32-bit pixel holds alpha, or an unused byte when there is no alpha, ahead of
                // red, green and blue.
                pixel = withAlpha ? StoredPremultiplied(p[1], p[2], p[3], p[0]) : Opaque(p[1], p[2], p[3]);
            }
        }
    }
}

} // namespace

std::uint32_t PremultipliedPixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    // Rounds to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

bool CSwfBitmapDecoder::DecodeJpeg(const std::uint8_t* data, std::size_t size,
                                   const std::vector<std::uint8_t>& tables, const std::uint8_t* alpha,
                                   std::size_t alphaSize, SSwfBitmap& out) {
    // Cleared first, so every false return leaves the bitmap empty.
    out = {};
    SDecodedPicture picture;
    if (!DecodePicture(data, size, tables, picture) || picture.frames.empty() ||
        !IsAcceptedSize(picture.width, picture.height)) {
        return false;
    }
    // The size was checked just above, so this count stays within kSwfMaxBitmapPixels.
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<std::uint8_t> alphaBytes;
    // Alpha that does not inflate to exactly one byte per pixel is dropped, and the picture is
    // drawn opaque.
    const bool hasAlpha = alphaSize > 0 && InflateExactly(alpha, alphaSize, count, alphaBytes);
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(count);
    // The first frame is read as packed RGB, three bytes per pixel.
    const std::uint8_t* rgb = picture.frames.front().data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgb + i * 3;
        out.pixels[i] =
            hasAlpha ? PremultipliedPixel(p[0], p[1], p[2], alphaBytes[i]) : Opaque(p[0], p[1], p[2]);
    }
    return true;
}

bool CSwfBitmapDecoder::DecodeLossless(const std::uint8_t* data, std::size_t size, bool withAlpha,
                                       SSwfBitmap& out) {
    out = {};
    if (size < 5) {
        return false;
    }
    const int format = data[0];
    // Width and height are little-endian 16-bit values.
    const int width = data[1] | data[2] << 8;
    const int height = data[3] | data[4] << 8;
    std::size_t header = 5;
    std::size_t paletteSize = 0;
    if (format == kColorMapped && size > header) {
        // The stored byte is the palette size less one: 0 means one entry, 255 means 256.
        paletteSize = static_cast<std::size_t>(data[header++]) + 1;
    }
    // 15-bit pixels are accepted only without alpha.
    const bool knownFormat = format == kColorMapped || format == kRgb24 || (format == kRgb15 && !withAlpha);
    // size <= header also refuses a body that holds no compressed data.
    if (!knownFormat || !IsAcceptedSize(width, height) || size <= header) {
        return false;
    }
    const std::size_t pixelBytes = format == kColorMapped ? 1 : format == kRgb15 ? 2 : 4;
    const std::size_t stride = (static_cast<std::size_t>(width) * pixelBytes + 3) / 4 * 4;
    // Example: a 5 x 2 palette bitmap with 16 entries and no alpha has stride 8 and expects 16 * 3
    // + 8 * 2 = 64 bytes.
    const std::size_t expected = paletteSize * (withAlpha ? 4 : 3) + stride * height;
    std::vector<std::uint8_t> bytes;
    if (!InflateExactly(data + header, size - header, expected, bytes)) {
        return false;
    }
    out.width = width;
    out.height = height;
    // Zero-filled first; UnpackLossless then writes every pixel.
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    UnpackLossless(bytes, format, paletteSize, withAlpha, out);
    return true;
}
