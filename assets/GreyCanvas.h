#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CRgbImage;

// A greyscale drawing surface. Brightness is 0 (black, fully transparent as a texture) to 1
// (white); painting may go beyond 1 and is clipped only when the canvas becomes bytes.
class CGreyCanvas {
public:
    CGreyCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float& At(int x, int y) { return values_[Index(x, y)]; }
    float At(int x, int y) const { return values_[Index(x, y)]; }

    // Scales every pixel so that the brightest one becomes peak (a black canvas stays black).
    void ScaleToPeak(float peak);
    // Multiplies the outermost margin pixels by a ramp that reaches 0 at the edge: textures are
    // drawn with wrapping coordinates, so their border must stay black.
    void FadeBorder(int margin);

    // One byte a pixel, rows top first, rounded and clipped to 0..255.
    std::vector<std::uint8_t> GreyBytes() const;
    // An RGB picture with the grey level in all three channels.
    bool ToRgbImage(CRgbImage& image) const;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<float> values_;
};
