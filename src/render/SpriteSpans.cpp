/*
 * Draws sprite spans in plain code and picks a row-drawing function for the processor.
 * SpriteRowsFor returns the AVX2 whole-sprite functions, the SSE4.1 linear span, or a scalar span,
 * each wrapped where needed in DrawSpriteRows. DrawSpriteRows asks RowSpan for each row's columns,
 * and DrawSpan walks them pixel by pixel. Each pixel is fetched bilinearly or as the nearest
 * texel, modulated by the color and blended by BlendTexel.
 */
#include "render/SpriteSpans.h"

#include <cmath>

#include "render/PixelArithmetic.h"
#include "render/SpriteSetup.h"

namespace {

// Channel 0 is the lowest byte of the packed texel, channel 3 the highest.
int Channel(std::uint32_t texel, int channel) {
    return static_cast<int>((texel >> (8 * channel)) & 0xFF);
}

// A texture value modulated by the sprite's color and blended over the pixel.
void BlendTexel(std::uint8_t* pixel, const int texel[4], const SSpriteSetup& sprite) {
    int source[4];
    for (int channel = 0; channel < 4; ++channel) {
        source[channel] = Modulate(texel[channel], sprite.color[channel]);
    }
    const int alphaWeight = AlphaChannelWeight(source[3], sprite.additive, sprite.coverageAlpha);
    if (sprite.additive) {
        BlendAdditive(pixel, source, alphaWeight);
    } else {
        BlendNormal(pixel, source, alphaWeight);
    }
}

using PixelFunction = void (*)(std::uint8_t* pixel, int x, float rowU, float rowV,
                               const SSpriteSetup& sprite);

template <PixelFunction drawPixel>
void DrawSpan(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite) {
    // The row's part of the coordinate planes is computed once per row, so each pixel adds only
    // dudx or dvdx times its column.
    const float line = static_cast<float>(y - sprite.bottom);
    const float rowU = sprite.u0 + sprite.dudy * line;
    const float rowV = sprite.v0 + sprite.dvdy * line;
    for (int x = first; x <= last; ++x) {
        drawPixel(row + static_cast<std::size_t>(x) * 4, x, rowU, rowV, sprite);
    }
}

} // namespace

void DrawSpritePixel(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite) {
    const float column = static_cast<float>(x - sprite.left);
    // The coordinates are in texels × 256 less half a texel. The high bits give the upper-left
    // texel and the low 8 bits the weight toward its right or lower neighbour. For example, u =
    // -64 gives texel -1 (arithmetic shift) with weight 192, and Repeated wraps that texel to the
    // last column.
    const int u = RoundToInt(rowU + sprite.dudx * column);
    const int v = RoundToInt(rowV + sprite.dvdx * column);
    const int weightU = u & 255;
    const int weightV = v & 255;
    const int texelX = u >> 8;
    const int texelY = v >> 8;
    const SCanvasTexture& texture = *sprite.texture;
    // Repeated wraps texelX + 1 past the last column back to column 0, and likewise for rows, as
    // GL_REPEAT does.
    const std::uint32_t upperLeft = texture.Repeated(texelX, texelY);
    const std::uint32_t upperRight = texture.Repeated(texelX + 1, texelY);
    const std::uint32_t lowerLeft = texture.Repeated(texelX, texelY + 1);
    const std::uint32_t lowerRight = texture.Repeated(texelX + 1, texelY + 1);
    int filtered[4];
    for (int channel = 0; channel < 4; ++channel) {
        // Filtering is horizontal first, along each row pair, then vertical between the two
        // results.
        const int upper = Lerp8(Channel(upperLeft, channel), Channel(upperRight, channel), weightU);
        const int lower = Lerp8(Channel(lowerLeft, channel), Channel(lowerRight, channel), weightU);
        filtered[channel] = Lerp8(upper, lower, weightV);
    }
    BlendTexel(pixel, filtered, sprite);
}

void DrawSpritePixelNearest(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite) {
    const float column = static_cast<float>(x - sprite.left);
    // The coordinates lack half a texel: the nearest texel is the one they reach with it.
    const int u = RoundToInt(rowU + sprite.dudx * column) + 128;
    const int v = RoundToInt(rowV + sprite.dvdx * column) + 128;
    const std::uint32_t texel = sprite.texture->Repeated(u >> 8, v >> 8);
    const int channels[4] = {Channel(texel, 0), Channel(texel, 1), Channel(texel, 2), Channel(texel, 3)};
    BlendTexel(pixel, channels, sprite);
}

void DrawSpriteSpanScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite) {
    DrawSpan<DrawSpritePixel>(row, first, last, y, sprite);
}

void DrawSpriteSpanNearestScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite) {
    DrawSpan<DrawSpritePixelNearest>(row, first, last, y, sprite);
}

// Scalar is always present. On x86 the processor is asked at run time. Elsewhere only Scalar
// counts as available.
bool SpanInstructionsAvailable(SpanInstructions instructions) {
    if (instructions == SpanInstructions::Scalar) {
        return true;
    }
#if defined(__x86_64__) || defined(__i386__)
    return instructions == SpanInstructions::Avx2 ? __builtin_cpu_supports("avx2") != 0
                                                  : __builtin_cpu_supports("sse4.1") != 0;
#else
    return false;
#endif
}

SpanInstructions FastestSpanInstructions() {
    // Sets are tried from widest to narrowest, so the first one available is returned.
    for (const SpanInstructions instructions : {SpanInstructions::Avx2, SpanInstructions::Sse41}) {
        if (SpanInstructionsAvailable(instructions)) {
            return instructions;
        }
    }
    return SpanInstructions::Scalar;
}

namespace {

template <SpriteSpanFunction drawSpan>
void DrawSpriteRows(std::uint8_t* frame, int frameWidth, int fromRow, int toRow, const SSpriteSetup& sprite) {
    // Rows run from fromRow to toRow − 1, and frame row y starts y · frameWidth · 4 bytes in. Rows
    // where RowSpan finds no columns are skipped.
    for (int y = fromRow; y < toRow; ++y) {
        int first = 0, last = 0;
        if (sprite.RowSpan(y, first, last)) {
            drawSpan(frame + static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth) * 4, first,
                     last, y, sprite);
        }
    }
}

} // namespace

SpriteRowsFunction SpriteRowsFor(SpanInstructions instructions, TexelFetch fetch) {
    const bool nearest = fetch == TexelFetch::Nearest;
#if defined(__x86_64__) || defined(__i386__)
    // A requested set this processor lacks falls through to the scalar functions below.
    if (SpanInstructionsAvailable(instructions)) {
        if (instructions == SpanInstructions::Avx2) {
            return nearest ? DrawSpriteRowsNearestAvx2 : DrawSpriteRowsAvx2;
        }
        // A processor without AVX2 draws the nearest texel in plain code: a draft is rare there.
        if (instructions == SpanInstructions::Sse41 && !nearest) {
            return DrawSpriteRows<DrawSpriteSpanSse41>;
        }
    }
#else
    (void)instructions;
#endif
    // Also reached for Sse41 with Nearest, and on processors other than x86.
    return nearest ? DrawSpriteRows<DrawSpriteSpanNearestScalar> : DrawSpriteRows<DrawSpriteSpanScalar>;
}
