#pragma once

#include "GreyCanvas.h"

#include <cstdint>
#include <utility>
#include <vector>

// A made-up symbol: strokes between neighbouring points of a 3 x 4 grid (points numbered row by
// row), drawn with a brightness.
struct Glyph {
    std::vector<std::pair<int, int>> strokes;
    float brightness = 1.0f;
};

// count different symbols, the same for the same seed.
std::vector<Glyph> MakeGlyphs(int count, std::uint32_t seed);

// A square picture holding a vertical column of glowing symbols taken in turn from the cyclic
// sequence glyphs; each step moves the column down by one symbol, so stepping through the
// frames makes the symbols scroll.
CGreyCanvas PaintGlyphColumn(const std::vector<Glyph>& glyphs, int step);
