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
// Draws rows fromRow..toRow − 1 of the sprite into frame (RGBA bytes, rows of frameWidth pixels,
// row 0 first), each row's columns as the sprite's RowSpan gives them, as spans do.
using SpriteRowsFunction = void (*)(std::uint8_t* frame, int frameWidth, int fromRow, int toRow,
                                    const SSpriteSetup& sprite);

// The best set this processor runs.
SpanInstructions FastestSpanInstructions();
bool SpanInstructionsAvailable(SpanInstructions instructions);
SpriteRowsFunction SpriteRowsFor(SpanInstructions instructions, TexelFetch fetch = TexelFetch::Linear);

// One pixel of a span, the reference every path follows; x and y are frame pixel indices.
void DrawSpritePixel(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite);
void DrawSpriteSpanScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteSpanSse41(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
// The AVX2 paths draw whole sprites: the texels of the next eight pixels, in this row or the next,
// are asked for before the arithmetic of the eight before them.
void DrawSpriteRowsAvx2(std::uint8_t* frame, int frameWidth, int fromRow, int toRow,
                        const SSpriteSetup& sprite);
// The nearest-texel spans; the AVX2 one gives the reference's bytes.
void DrawSpritePixelNearest(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite);
void DrawSpriteSpanNearestScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteRowsNearestAvx2(std::uint8_t* frame, int frameWidth, int fromRow, int toRow,
                               const SSpriteSetup& sprite);
