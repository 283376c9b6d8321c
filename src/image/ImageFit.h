#pragma once

#include <cstdint>
#include <vector>

struct SFitSize {
    int width = 0;
    int height = 0;
};

// Size of a width x height picture fitted into maxWidth x maxHeight (a limit below 1 means none) by
// the larger of the two ratios, truncated; the picture is enlarged only when allowEnlarge.
SFitSize FitByLargerRatio(int width, int height, int maxWidth, int maxHeight, bool allowEnlarge);

// The same fit for JPEG pictures: never enlarged, sizes rounded to the nearest pixel.
SFitSize FitRoundedNoEnlarge(int width, int height, int maxWidth, int maxHeight);

// Nearest-neighbour scaling of top-row-first RGB pixels. Source rows are chosen counting from the
// bottom row, as the picture kit whose behaviour this reproduces stored its rows bottom-up.
std::vector<std::uint8_t> ScaleNearestFromBottom(const std::vector<std::uint8_t>& rgb, int width, int height,
                                                 int newWidth, int newHeight);
