#include "image/StraightAlpha.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "image/RgbImage.h"

namespace {

using StraightTable = std::array<std::array<std::uint8_t, 256>, 256>;

// Every channel value divided by every alpha, looked up rather than divided for each pixel.
const StraightTable& StraightValues() {
    static const StraightTable table = [] {
        StraightTable values{};
        for (int alpha = 1; alpha < 256; ++alpha) {
            for (int value = 0; value < 256; ++value) {
                // Rounded to nearest: composited again, the color comes back within half a level.
                const int straight = (value * 255 + alpha / 2) / alpha;
                values[alpha][value] = static_cast<std::uint8_t>(std::min(straight, 255));
            }
        }
        return values;
    }();
    return table;
}

} // namespace

void PremultipliedPixelToStraight(std::uint8_t* pixel) {
    const int coverage = pixel[3];
    const int light = std::max({pixel[0], pixel[1], pixel[2]});
    const int alpha = std::max(coverage, light);
    const std::array<std::uint8_t, 256>& divided = StraightValues()[alpha]; // alpha 0 gives 0
    for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = divided[pixel[channel]];
    }
    pixel[3] = static_cast<std::uint8_t>(alpha);
}

void PremultipliedToStraight(CRgbImage& rgba) {
    PremultipliedRowsToStraight(rgba, 0, rgba.Height());
}

void PremultipliedRowsToStraight(CRgbImage& rgba, int firstRow, int endRow) {
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, rgba.Height());
    if (rgba.IsEmpty() || rgba.Channels() != 4 || firstRow >= endRow) {
        return;
    }
    const std::size_t rowPixels = static_cast<std::size_t>(rgba.Width());
    std::uint8_t* pixel = rgba.Bits() + static_cast<std::size_t>(firstRow) * rowPixels * 4;
    const std::size_t count = static_cast<std::size_t>(endRow - firstRow) * rowPixels;
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        // Empty and opaque pixels, most of a frame, stay as they are.
        if (pixel[3] != 255 && (pixel[0] | pixel[1] | pixel[2] | pixel[3]) != 0) {
            PremultipliedPixelToStraight(pixel);
        }
    }
}
