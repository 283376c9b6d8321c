/*
 * Holds grey values as floats in row-major order, starting black. ScaleToPeak and FadeBorder
 * change the values in place. GreyBytes clips and rounds them into bytes, which ToRgbImage copies
 * into all three channels.
 */
#include "GreyCanvas.h"

#include "image/RgbImage.h"

#include <algorithm>
#include <cmath>

CGreyCanvas::CGreyCanvas(int width, int height)
    : width_(width), height_(height),
      values_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f) {
}

void CGreyCanvas::ScaleToPeak(float peak) {
    const float brightest = *std::max_element(values_.begin(), values_.end());
    if (brightest <= 0.0f) {
        return;
    }
    const float factor = peak / brightest;
    for (float& value : values_) {
        value *= factor;
    }
}

void CGreyCanvas::FadeBorder(int margin) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Distance to the nearest edge. With margin 4, edge pixels are multiplied by 0, the
            // next ring by 0.25, then 0.5 and 0.75; pixels further in are left unchanged.
            const int edgeDistance = std::min({x, y, width_ - 1 - x, height_ - 1 - y});
            if (edgeDistance < margin) {
                At(x, y) *= static_cast<float>(edgeDistance) / static_cast<float>(margin);
            }
        }
    }
}

std::vector<std::uint8_t> CGreyCanvas::GreyBytes() const {
    std::vector<std::uint8_t> bytes(values_.size());
    std::transform(values_.begin(), values_.end(), bytes.begin(), [](float value) {
        // lround rounds halves away from zero, so 0.5 gives 127.5, which becomes 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    });
    return bytes;
}

bool CGreyCanvas::ToRgbImage(CRgbImage& image) const {
    if (!image.Create(width_, height_, false)) {
        return false;
    }
    const std::vector<std::uint8_t> grey = GreyBytes();
    std::uint8_t* rgb = image.Bits();
    for (std::size_t i = 0; i < grey.size(); ++i) {
        // Grey pixel i fills bytes 3i, 3i+1 and 3i+2.
        std::fill_n(rgb + 3 * i, 3, grey[i]);
    }
    return true;
}
