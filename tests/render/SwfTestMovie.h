#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bit-level writer for hand-made movie fixtures: bit fields most significant bit first, bytes
// little-endian.
class CSwfBits {
public:
    CSwfBits& Bits(std::uint32_t value, int count);
    CSwfBits& Signed(std::int32_t value, int count) { return Bits(static_cast<std::uint32_t>(value), count); }
    CSwfBits& U8(unsigned value);
    CSwfBits& U16(unsigned value);
    CSwfBits& U32(std::uint32_t value);
    CSwfBits& Bytes(const std::vector<std::uint8_t>& bytes);
    CSwfBits& Align();
    // A RECT or a MATRIX with translation (and a uniform scale when not 1), in twips.
    CSwfBits& Rect(int xMin, int xMax, int yMin, int yMax);
    CSwfBits& Matrix(int tx, int ty, double scale = 1);
    std::vector<std::uint8_t> Data();

private:
    std::vector<std::uint8_t> data_;
    int freeBits_ = 0; // unused low bits of the last byte
};

// Placement of a hand-made PlaceObject2 tag.
struct STestPlace {
    int depth = 1;
    int characterId = -1; // -1: none
    bool move = false;
    bool hasMatrix = true;
    int tx = 0, ty = 0; // twips
    double scale = 1;
    int alphaMultiply = -1; // 8.8 fixed point; -1: no color transform
    int ratio = -1;
    int clipDepth = 0;
};

// Builds a movie from tags: header, then the tags in order, then End.
class CSwfTestMovie {
public:
    CSwfTestMovie(int widthPixels, int heightPixels, double framesPerSecond = 12);

    CSwfTestMovie& Tag(int code, const std::vector<std::uint8_t>& body);
    CSwfTestMovie& Background(int r, int g, int b);
    CSwfTestMovie& ShowFrame() { return Tag(1, {}); }
    CSwfTestMovie& Place(const STestPlace& place) { return Tag(26, PlaceBody(place)); }
    CSwfTestMovie& Remove(int depth);
    // A DefineShape3 rectangle of one RGBA color, in twips.
    CSwfTestMovie& RectShape(int id, int xMin, int yMin, int xMax, int yMax, std::uint32_t rgba);
    // A DefineSprite whose body is the given tags (each already framed by Framed()).
    CSwfTestMovie& Sprite(int id, int frameCount, const std::vector<std::vector<std::uint8_t>>& tags);

    // The uncompressed movie with the frame count given (-1: the number of ShowFrame tags).
    std::vector<std::uint8_t> Bytes(int frameCount = -1) const;
    // The same zlib-compressed ("CWS").
    std::vector<std::uint8_t> Compressed() const;
    std::string Write(const std::string& path, bool compressed = false) const;

    static std::vector<std::uint8_t> Framed(int code, const std::vector<std::uint8_t>& body);
    static std::vector<std::uint8_t> PlaceBody(const STestPlace& place);
    static std::vector<std::uint8_t> RectShapeBody(int id, int xMin, int yMin, int xMax, int yMax,
                                                   std::uint32_t rgba);

private:
    int width_, height_;
    double framesPerSecond_;
    int showFrames_ = 0;
    std::vector<std::uint8_t> tags_;
};
