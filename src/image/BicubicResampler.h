#pragma once

#include <cstdint>
#include <vector>

#include "image/PixelView.h"
#include "image/SparsePixels.h"

// High-quality bicubic resampling (Catmull-Rom). When shrinking, the filter is widened by the
// shrink factor so that every source pixel contributes and fine detail averages out instead of
// aliasing. Four-channel pictures are filtered with color weighted by alpha, so transparent
// pixels lend no color to their neighbours. Returns newWidth x newHeight pixels of the source's
// channel count, top row first.
std::vector<std::uint8_t> ResampleBicubic(const SPixelView& source, int newWidth, int newHeight);

// The same resampling of a sparse picture, reading and filtering only the pixels it holds. The
// result is byte for byte the one of the whole picture: the taps left out would only add zeros.
std::vector<std::uint8_t> ResampleBicubic(const CSparsePixels& source, int newWidth, int newHeight);
