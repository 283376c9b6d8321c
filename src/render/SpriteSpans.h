#pragma once

#include <cstdint>

struct SSpriteSetup;

// The instruction sets a sprite span can be drawn with. Every one gives the same bytes.
enum class SpanInstructions { Scalar, Sse41, Avx2 };

// Draws columns first..last of frame row y (RGBA bytes, the row's first pixel at row) with the
// sprite: the texture filtered linearly and repeated, modulated by the color, blended additively
// or normally, alpha included.
using SpriteSpanFunction = void (*)(std::uint8_t* row, int first, int last, int y,
                                    const SSpriteSetup& sprite);

// The best set this processor runs.
SpanInstructions FastestSpanInstructions();
bool SpanInstructionsAvailable(SpanInstructions instructions);
SpriteSpanFunction SpriteSpanFor(SpanInstructions instructions);

// One pixel of a span, the reference every path follows; x and y are frame pixel indices.
void DrawSpritePixel(std::uint8_t* pixel, int x, float rowU, float rowV, const SSpriteSetup& sprite);
void DrawSpriteSpanScalar(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteSpanSse41(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
void DrawSpriteSpanAvx2(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite);
