/*
 * Implements the movie's basic records: pixel sizes of a rectangle, composition of affine and
 * color transforms, and readers that pull the header, rectangle, matrix, color transform and
 * colors from a CSwfBitReader. The bit-packed readers (rectangle, matrix, color transform) align
 * to a byte before and after, so each record starts and ends on a byte boundary and byte reads
 * such as U16 can follow directly.
 */
#include "swf/SwfRecords.h"

#include <algorithm>
#include <cstdlib>

#include "swf/SwfBitReader.h"
#include "swf/SwfFormat.h"

namespace {

// The difference is taken in 64 bits so corners near the int32 limits cannot overflow, and integer
// division truncates: corners 0 and 50 with 20 twips per pixel give 2 pixels.
int Pixels(std::int32_t from, std::int32_t to) {
    return static_cast<int>(std::abs(static_cast<std::int64_t>(to) - from) / kSwfTwipsPerPixel);
}

} // namespace

int SSwfRect::PixelWidth() const {
    return Pixels(xMin, xMax);
}

int SSwfRect::PixelHeight() const {
    return Pixels(yMin, yMax);
}

// Result maps a point through inner first, then this. For example, inner translating by tx = 10
// and this scaling by a = d = 2 gives tx = 20.
SSwfMatrix SSwfMatrix::Times(const SSwfMatrix& inner) const {
    SSwfMatrix m;
    m.a = a * inner.a + c * inner.b;
    m.b = b * inner.a + d * inner.b;
    m.c = a * inner.c + c * inner.d;
    m.d = b * inner.c + d * inner.d;
    m.tx = a * inner.tx + c * inner.ty + tx;
    m.ty = b * inner.tx + d * inner.ty + ty;
    return m;
}

bool SSwfColorTransform::IsIdentity() const {
    return multiply == std::array<float, 4>{1, 1, 1, 1} && add == std::array<float, 4>{0, 0, 0, 0};
}

// Clamping before the cast keeps a result such as 200 x 2 = 400 at 255 instead of wrapping. The
// float-to-uint8 cast then truncates, so 127.9 becomes 127.
SSwfColor SSwfColorTransform::Apply(const SSwfColor& color) const {
    const std::array<std::uint8_t, 4> in{color.r, color.g, color.b, color.a};
    std::array<std::uint8_t, 4> out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(std::clamp(in[i] * multiply[i] + add[i], 0.0f, 255.0f));
    }
    return {out[0], out[1], out[2], out[3]};
}

// Equals Apply with inner and then this, minus the clamp Apply does in between. The inner add is
// scaled by the outer multiply: inner add 10 under outer multiply 2 and add 5 gives add 25.
SSwfColorTransform SSwfColorTransform::Times(const SSwfColorTransform& inner) const {
    SSwfColorTransform t;
    for (int i = 0; i < 4; ++i) {
        t.multiply[i] = inner.multiply[i] * multiply[i];
        t.add[i] = inner.add[i] * multiply[i] + add[i];
    }
    return t;
}

SSwfHeader ReadSwfHeader(CSwfBitReader& reader) {
    SSwfHeader header;
    header.frameRect = ReadSwfRect(reader);
    // For example, 6144 gives a frame rate of 24.
    header.frameRate = reader.U16() / 256.0f; // 8.8 fixed point
    header.frameCount = reader.U16();
    return header;
}

SSwfRect ReadSwfRect(CSwfBitReader& reader) {
    reader.Align();
    // The 5-bit field sets the width of each of the four signed coordinates, so the record takes 5
    // + 4 x bits bits before alignment.
    const int bits = static_cast<int>(reader.UBits(5));
    SSwfRect rect;
    rect.xMin = reader.SBits(bits);
    rect.xMax = reader.SBits(bits);
    rect.yMin = reader.SBits(bits);
    rect.yMax = reader.SBits(bits);
    reader.Align();
    return rect;
}

SSwfMatrix ReadSwfMatrix(CSwfBitReader& reader) {
    reader.Align();
    SSwfMatrix m;
    // Scale and rotate/skew are optional, and a missing part keeps the identity defaults a = d =
    // 1, b = c = 0.
    if (reader.UBits(1)) { // has scale
        const int bits = static_cast<int>(reader.UBits(5));
        m.a = reader.FixedBits(bits);
        m.d = reader.FixedBits(bits);
    }
    if (reader.UBits(1)) { // has rotate and skew
        const int bits = static_cast<int>(reader.UBits(5));
        m.b = reader.FixedBits(bits);
        m.c = reader.FixedBits(bits);
    }
    // The translation width is always present, unlike the scale and rotate parts.
    const int translateBits = static_cast<int>(reader.UBits(5));
    m.tx = reader.SBits(translateBits);
    m.ty = reader.SBits(translateBits);
    reader.Align();
    return m;
}

SSwfColorTransform ReadSwfColorTransform(CSwfBitReader& reader, bool withAlpha) {
    reader.Align();
    SSwfColorTransform t;
    // The add flag comes before the multiply flag, yet the multiply values are read first.
    const bool hasAdd = reader.UBits(1) != 0;
    const bool hasMultiply = reader.UBits(1) != 0;
    const int bits = static_cast<int>(reader.UBits(4));
    // Without alpha only three channels are read, so alpha keeps multiply 1 and add 0.
    const int channels = withAlpha ? 4 : 3;
    if (hasMultiply) {
        for (int i = 0; i < channels; ++i) {
            t.multiply[i] = static_cast<float>(reader.SBits(bits)) / 256.0f; // 8.8 fixed point
        }
    }
    if (hasAdd) {
        for (int i = 0; i < channels; ++i) {
            t.add[i] = static_cast<float>(reader.SBits(bits));
        }
    }
    reader.Align();
    return t;
}

SSwfColor ReadSwfRgb(CSwfBitReader& reader) {
    SSwfColor c;
    c.r = reader.U8();
    c.g = reader.U8();
    c.b = reader.U8();
    return c;
}

SSwfColor ReadSwfRgba(CSwfBitReader& reader) {
    SSwfColor c = ReadSwfRgb(reader);
    c.a = reader.U8();
    return c;
}
