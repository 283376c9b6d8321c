/*
 * Computes the size a picture takes when fitted into a box, and scales RGB pixels
 * nearest-neighbour to a given size. Both fitting functions divide each side by the larger of the
 * width and height ratios, so the aspect is kept and both limits hold. They differ only in
 * rounding and in whether a picture may grow.
 */
#include "image/ImageFit.h"

#include <algorithm>
#include <cstring>

namespace {

// Guards against ratios like 7 / (7 / 3.0) landing just below a whole number.
constexpr double kRoundingSlack = 1e-9;

// A limit below 1 gives 0 for its side, so it never wins; with no limit at all the result is 0.
// Example: 800 x 600 into 400 x 400 gives 2 across and 1.5 down, so 2.
double LargerRatio(int width, int height, int maxWidth, int maxHeight) {
    const double across = maxWidth > 0 ? static_cast<double>(width) / maxWidth : 0.0;
    const double down = maxHeight > 0 ? static_cast<double>(height) / maxHeight : 0.0;
    return std::max(across, down);
}

// Clamps before the cast, since converting a double above the int range is undefined, and keeps a
// very thin side at one pixel.
int AtLeastOne(double size) {
    return std::max(1, static_cast<int>(std::min(size, 2147483647.0)));
}

} // namespace

SFitSize FitByLargerRatio(int width, int height, int maxWidth, int maxHeight, bool allowEnlarge) {
    double ratio = LargerRatio(width, height, maxWidth, maxHeight);
    // A ratio of 0 means no limit. A ratio below 1 means the picture is smaller than the box and
    // keeps its size unless enlarging is allowed. Example: 800 x 600 into 400 x 400 has ratio 2,
    // giving 400 x 300.
    if (ratio <= 0.0 || (!allowEnlarge && ratio < 1.0)) {
        ratio = 1.0;
    }
    return {AtLeastOne(width / ratio + kRoundingSlack), AtLeastOne(height / ratio + kRoundingSlack)};
}

SFitSize FitRoundedNoEnlarge(int width, int height, int maxWidth, int maxHeight) {
    // Taking the maximum with 1 covers both "no limit" (ratio 0) and "never enlarge". Example:
    // 1000 x 333 into 300 x 300 has ratio 3.33, giving 300 and 99.9 + 0.5, which is 100.
    const double ratio = std::max(LargerRatio(width, height, maxWidth, maxHeight), 1.0);
    return {AtLeastOne(width / ratio + 0.5), AtLeastOne(height / ratio + 0.5)};
}

std::vector<std::uint8_t> ScaleNearestFromBottom(const std::vector<std::uint8_t>& rgb, int width, int height,
                                                 int newWidth, int newHeight) {
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(newWidth) *
                                     static_cast<std::size_t>(newHeight) * 3);
    // The 64-bit counters keep j * height from overflowing. Rows are matched counting from the
    // bottom. Example: height 3 to 2 maps target row 1 to source row 2 and target row 0 to source
    // row 1, so source row 0 is never used.
    for (std::int64_t j = 0; j < newHeight; ++j) {
        const std::int64_t sourceFromBottom = j * height / newHeight;
        const std::uint8_t* sourceRow = rgb.data() + (height - 1 - sourceFromBottom) * width * 3;
        std::uint8_t* targetRow = scaled.data() + (newHeight - 1 - j) * newWidth * 3;
        for (std::int64_t i = 0; i < newWidth; ++i) {
            std::memcpy(targetRow + i * 3, sourceRow + (i * width / newWidth) * 3, 3);
        }
    }
    return scaled;
}
