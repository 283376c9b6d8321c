/*
 * Writes SWF movie files byte by byte for tests. CSwfBits packs bit fields and little-endian
 * integers into a growing byte vector, and CSwfTestMovie uses it to frame each tag with its code
 * and length before appending it to tags_. Shape, placement and sprite bodies come from static
 * helpers, so sprite timelines can reuse them. Bytes wraps the tags in the header and End, and
 * Compressed and Write turn that into a file. Fields must be added in the order the format lays
 * them out, since nothing is checked or reordered.
 */
#include "render/SwfTestMovie.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <zlib.h>

namespace {

// Bits that hold value as a signed field.
int SignedBitsFor(std::int64_t value) {
    // Grows until value fits in [-2^(bits-1), 2^(bits-1)): 0 and -1 need 1 bit, 200 needs 9, and
    // 256 needs 10 because 2^8 = 256 is not below the upper bound.
    int bits = 1;
    while (value < -(std::int64_t{1} << (bits - 1)) || value >= (std::int64_t{1} << (bits - 1))) {
        ++bits;
    }
    return bits;
}

int SignedBitsFor(std::initializer_list<std::int64_t> values) {
    // Gives one width for a group of fields that share a bit count, the widest any member needs;
    // an empty list gives 1.
    int bits = 1;
    for (std::int64_t v : values) {
        bits = std::max(bits, SignedBitsFor(v));
    }
    return bits;
}

} // namespace

CSwfBits& CSwfBits::Bits(std::uint32_t value, int count) {
    // Writes the low count bits of value, highest first, into the free low bits of the last byte,
    // and starts a new byte whenever none are left. Higher bits are dropped, which is how Signed
    // stores negatives in two's complement.
    for (int i = count - 1; i >= 0; --i) {
        if (freeBits_ == 0) {
            data_.push_back(0);
            freeBits_ = 8;
        }
        --freeBits_;
        data_.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << freeBits_);
    }
    return *this;
}

// Dropping the free bits makes the next write start a new byte; the padding stays zero because
// every new byte is pushed as 0.
CSwfBits& CSwfBits::Align() {
    freeBits_ = 0;
    return *this;
}

CSwfBits& CSwfBits::U8(unsigned value) {
    Align();
    data_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

CSwfBits& CSwfBits::U16(unsigned value) {
    // Little-endian: U16(0x1234) writes 0x34 and then 0x12.
    return U8(value & 0xFF).U8(value >> 8 & 0xFF);
}

CSwfBits& CSwfBits::U32(std::uint32_t value) {
    return U16(value & 0xFFFF).U16(value >> 16);
}

CSwfBits& CSwfBits::Bytes(const std::vector<std::uint8_t>& bytes) {
    Align();
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

CSwfBits& CSwfBits::Rect(int xMin, int xMax, int yMin, int yMax) {
    // A five-bit count comes first, then the four coordinates at that width. A 40 x 20 pixel
    // stage, 0..800 and 0..400 twips, needs 11 bits, so 5 + 44 = 49 bits, padded to 7 bytes.
    const int bits = SignedBitsFor({xMin, xMax, yMin, yMax});
    Align().Bits(static_cast<std::uint32_t>(bits), 5);
    Signed(xMin, bits).Signed(xMax, bits).Signed(yMin, bits).Signed(yMax, bits);
    return Align();
}

CSwfBits& CSwfBits::Matrix(int tx, int ty, double scale) {
    Align();
    // The scale flag and fields appear only when scale differs from 1. Scale goes in as 16.16
    // fixed point for both axes, so 2.0 becomes 131072 and needs 19 bits.
    const bool scaled = scale != 1;
    Bits(scaled ? 1 : 0, 1);
    if (scaled) {
        const auto fixed = static_cast<std::int32_t>(std::lround(scale * 65536));
        const int bits = SignedBitsFor(fixed);
        Bits(static_cast<std::uint32_t>(bits), 5).Signed(fixed, bits).Signed(fixed, bits);
    }
    Bits(0, 1); // no rotation
    // Translation is always written; 0, 0 needs only 1 bit per field.
    const int bits = SignedBitsFor({tx, ty});
    Bits(static_cast<std::uint32_t>(bits), 5).Signed(tx, bits).Signed(ty, bits);
    return Align();
}

std::vector<std::uint8_t> CSwfBits::Data() {
    // Returns a copy, so the writer can go on appending afterwards.
    return data_;
}

// Sizes are kept in pixels and turned into twips, 20 to a pixel, only when Bytes writes the
// header.
CSwfTestMovie::CSwfTestMovie(int widthPixels, int heightPixels, double framesPerSecond)
    : width_(widthPixels), height_(heightPixels), framesPerSecond_(framesPerSecond) {
}

std::vector<std::uint8_t> CSwfTestMovie::Framed(int code, const std::vector<std::uint8_t>& body) {
    CSwfBits tag;
    // The short form puts the code in the upper ten bits and the length in the low six, so
    // ShowFrame, code 1 with no body, becomes 0x40 0x00. Lengths of 63 and up put 0x3F in the
    // length bits and follow it with a 32-bit length.
    if (body.size() < 0x3F) {
        tag.U16(static_cast<unsigned>(code << 6 | static_cast<int>(body.size())));
    } else {
        tag.U16(static_cast<unsigned>(code << 6 | 0x3F)).U32(static_cast<std::uint32_t>(body.size()));
    }
    return tag.Bytes(body).Data();
}

CSwfTestMovie& CSwfTestMovie::Tag(int code, const std::vector<std::uint8_t>& body) {
    const std::vector<std::uint8_t> tag = Framed(code, body);
    tags_.insert(tags_.end(), tag.begin(), tag.end());
    // ShowFrame tags are counted here so Bytes can put the frame count in the header; tags framed
    // inside a sprite body never pass through Tag and are not counted.
    showFrames_ += code == 1 ? 1 : 0;
    return *this;
}

CSwfTestMovie& CSwfTestMovie::Background(int r, int g, int b) {
    return Tag(9, {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
}

CSwfTestMovie& CSwfTestMovie::Remove(int depth) {
    return Tag(28, CSwfBits().U16(static_cast<unsigned>(depth)).Data());
}

std::vector<std::uint8_t> CSwfTestMovie::PlaceBody(const STestPlace& place) {
    // Each optional field after the depth is written only when its flag bit is set, and in flag
    // order, so a flag and its field must always change together.
    const bool hasColors = place.alphaMultiply >= 0;
    const unsigned flags = (place.move ? 0x01 : 0) | (place.characterId >= 0 ? 0x02 : 0) |
                           (place.hasMatrix ? 0x04 : 0) | (hasColors ? 0x08 : 0) |
                           (place.ratio >= 0 ? 0x10 : 0) | (place.clipDepth > 0 ? 0x40 : 0);
    CSwfBits body;
    body.U8(flags).U16(static_cast<unsigned>(place.depth));
    if (place.characterId >= 0) {
        body.U16(static_cast<unsigned>(place.characterId));
    }
    if (place.hasMatrix) {
        body.Matrix(place.tx, place.ty, place.scale);
    }
    if (hasColors) {
        // Multiply terms only: red, green and blue at 1.0, alpha as given.
        const int bits = SignedBitsFor({256, place.alphaMultiply});
        // One bit for add terms (0) and one for multiply terms (1), then a four-bit width shared
        // by all four terms. 256 is 1.0 in 8.8, so alphaMultiply 128 halves alpha, and the width
        // is 10 bits because 256 needs 10.
        body.Align().Bits(0, 1).Bits(1, 1).Bits(static_cast<std::uint32_t>(bits), 4);
        body.Signed(256, bits).Signed(256, bits).Signed(256, bits).Signed(place.alphaMultiply, bits).Align();
    }
    if (place.ratio >= 0) {
        body.U16(static_cast<unsigned>(place.ratio));
    }
    if (place.clipDepth > 0) {
        body.U16(static_cast<unsigned>(place.clipDepth));
    }
    return body.Data();
}

std::vector<std::uint8_t> CSwfTestMovie::RectShapeBody(int id, int xMin, int yMin, int xMax, int yMax,
                                                       std::uint32_t rgba) {
    // Writes the id and bounds, then a fill style array with one solid fill whose color bytes are
    // taken from the high byte of rgba down, then no line styles, then the shape records.
    CSwfBits body;
    body.U16(static_cast<unsigned>(id)).Rect(xMin, xMax, yMin, yMax);
    body.U8(1)
        .U8(0x00)
        .U8(rgba >> 24)
        .U8(rgba >> 16 & 0xFF)
        .U8(rgba >> 8 & 0xFF)
        .U8(rgba & 0xFF);       // one solid fill
    body.U8(0);                 // no line styles
    // One bit indexes the single fill style, and zero bits are used for line styles.
    body.Bits(1, 4).Bits(0, 4); // fill and line bits
    // One width fits the corner and every edge delta in both directions, so the move and all four
    // edges can share it.
    const int bits =
        SignedBitsFor({xMin, yMin, xMax, yMax, xMax - xMin, yMax - yMin, xMin - xMax, yMin - yMax});
    // Move to the top-left corner with fill 1 on the right, then four straight edges clockwise.
    body.Bits(0, 1)
        .Bits(0b00101, 5)
        .Bits(static_cast<std::uint32_t>(bits), 5)
        .Signed(xMin, bits)
        .Signed(yMin, bits);
    body.Bits(1, 1); // fill style 1
    const auto edge = [&](int dx, int dy) {
        // Each edge is a straight edge record with the general-line flag set, so it stores both dx
        // and dy; its four-bit count holds the width minus 2.
        body.Bits(1, 1).Bits(1, 1).Bits(static_cast<std::uint32_t>(bits - 2), 4).Bits(1, 1);
        body.Signed(dx, bits).Signed(dy, bits);
    };
    // Clockwise from the top-left corner: right, down, left, up, ending where it began so the fill
    // closes.
    edge(xMax - xMin, 0);
    edge(0, yMax - yMin);
    edge(xMin - xMax, 0);
    edge(0, yMin - yMax);
    body.Bits(0, 6); // end of shape
    return body.Data();
}

CSwfTestMovie& CSwfTestMovie::RectShape(int id, int xMin, int yMin, int xMax, int yMax, std::uint32_t rgba) {
    return Tag(32, RectShapeBody(id, xMin, yMin, xMax, yMax, rgba));
}

CSwfTestMovie& CSwfTestMovie::Sprite(int id, int frameCount,
                                     const std::vector<std::vector<std::uint8_t>>& tags) {
    CSwfBits body;
    // The frame count is written as given and is not compared with the ShowFrame tags in the body.
    body.U16(static_cast<unsigned>(id)).U16(static_cast<unsigned>(frameCount));
    for (const auto& tag : tags) {
        body.Bytes(tag);
    }
    body.U16(0); // End
    return Tag(39, body.Data());
}

std::vector<std::uint8_t> CSwfTestMovie::Bytes(int frameCount) const {
    CSwfBits header;
    // After the signature come the stage rectangle in twips, the frame rate in 8.8 fixed point (12
    // fps becomes 3072), the frame count, then the tags and End.
    header.Rect(0, width_ * 20, 0, height_ * 20);
    header.U16(static_cast<unsigned>(std::lround(framesPerSecond_ * 256)));
    header.U16(static_cast<unsigned>(frameCount < 0 ? showFrames_ : frameCount));
    header.Bytes(tags_).U16(0); // End
    const std::vector<std::uint8_t> rest = header.Data();
    CSwfBits movie;
    // The 8-byte prefix holds the signature, version 8, and the length of the whole file including
    // those 8 bytes.
    movie.U8('F').U8('W').U8('S').U8(8).U32(static_cast<std::uint32_t>(rest.size() + 8)).Bytes(rest);
    return movie.Data();
}

std::vector<std::uint8_t> CSwfTestMovie::Compressed() const {
    std::vector<std::uint8_t> movie = Bytes();
    uLongf packedSize = compressBound(static_cast<uLong>(movie.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // Only the part after the 8-byte prefix is compressed; the length field keeps the uncompressed
    // size, and only the first signature byte changes, to 'C'.
    compress(packed.data(), &packedSize, movie.data() + 8, static_cast<uLong>(movie.size() - 8));
    packed.resize(packedSize);
    movie.resize(8);
    movie[0] = 'C';
    movie.insert(movie.end(), packed.begin(), packed.end());
    return movie;
}

std::string CSwfTestMovie::Write(const std::string& path, bool compressed) const {
    const std::vector<std::uint8_t> bytes = compressed ? Compressed() : Bytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Returns the path so a test can hand the written file straight to CSwfPlayer::Open.
    return path;
}
