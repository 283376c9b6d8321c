#pragma once

#include <cstdint>

struct SSpriteSetup;

// The instruction sets a sprite span can be drawn with. Every one gives the same bytes.
enum class SpanInstructions { Scalar, Sse41, Avx2 };

// How a span reads the texture: filtered linearly between four texels (the frames kept, shown still
// or published), or each pixel's nearest texel, a cheaper draft for a preview playing at reduced
// size, where a frame is gone before its texture detail could be seen.
enum class TexelFetch { Linear, Nearest };

// Draws columns first..last of frame row y (RGBA bytes, the row's first pixel at row) with the
// sprite: the texture filtered linearly and repeated, modulated by the color, blended additively
// or normally, alpha included.
using SpriteSpanFunction = void (*)(std::uint8_t* row, int first, int last, int y,
                                    const SSpriteSetup& sprite);

// The best set this processor runs.
SpanInstructions FastestSpanInstructions();
bool SpanInstructionsAvailable(SpanInstructions instructions);
SpriteSpanFunction SpriteSpanFor(SpanInstructions instructions, TexelFetch fetch = TexelFetch::Linear);

// One pixel of a span, the reference every path follows; x and y are frame pixel indices.
void DrawSpritePixel(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite);
void DrawSpriteSpanScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteSpanSse41(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteSpanAvx2(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
// The nearest-texel spans; the AVX2 one gives the reference's bytes.
void DrawSpritePixelNearest(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite);
void DrawSpriteSpanNearestScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteSpanNearestAvx2(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
