#include "image/StraightAlpha.h"

#include <algorithm>
#include <cstddef>

#include "image/RgbImage.h"

void PremultipliedPixelToStraight(std::uint8_t* pixel) {
    const int coverage = pixel[3];
    const int light = std::max({pixel[0], pixel[1], pixel[2]});
    const int alpha = std::max(coverage, light);
    if (alpha == 0) {
        pixel[0] = pixel[1] = pixel[2] = 0;
        return;
    }
    for (int channel = 0; channel < 3; ++channel) {
        // Rounded to nearest: composited again, the colour comes back within half a level.
        const int straight = (pixel[channel] * 255 + alpha / 2) / alpha;
        pixel[channel] = static_cast<std::uint8_t>(std::min(straight, 255));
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
        PremultipliedPixelToStraight(pixel);
    }
}
