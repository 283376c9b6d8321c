#pragma once

#include <array>
#include <cstdint>

class CSwfBitReader;

// The movie's basic records. Coordinates are twips (20 to a pixel).

struct SSwfRect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    // The size in whole pixels, whichever way round the corners are.
    int PixelWidth() const;
    int PixelHeight() const;
};

// What follows the file header: the stage rectangle, the frame rate and the declared frame count.
struct SSwfHeader {
    SSwfRect frameRect;
    float frameRate = 0;
    int frameCount = 0;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct SSwfMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // This transform applied after inner.
    SSwfMatrix Times(const SSwfMatrix& inner) const;
};

struct SSwfColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Each channel becomes channel x multiply + add, clamped to 0..255 (red, green, blue, alpha).
struct SSwfColorTransform {
    std::array<float, 4> multiply{1, 1, 1, 1};
    std::array<float, 4> add{0, 0, 0, 0};

    bool IsIdentity() const;
    SSwfColor Apply(const SSwfColor& color) const;
    // This transform applied after inner.
    SSwfColorTransform Times(const SSwfColorTransform& inner) const;
};

SSwfHeader ReadSwfHeader(CSwfBitReader& reader);
SSwfRect ReadSwfRect(CSwfBitReader& reader);
SSwfMatrix ReadSwfMatrix(CSwfBitReader& reader);
// CXFORM, or CXFORMWITHALPHA when withAlpha.
SSwfColorTransform ReadSwfColorTransform(CSwfBitReader& reader, bool withAlpha);
SSwfColor ReadSwfRgb(CSwfBitReader& reader);
SSwfColor ReadSwfRgba(CSwfBitReader& reader);
