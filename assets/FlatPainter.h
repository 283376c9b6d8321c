#pragma once

#include "ShapeMath.h"
#include "image/RgbImage.h"

#include <functional>
#include <vector>

// Paints hard-edged shapes in exact colours onto an RGB picture (top row first). A pixel belongs
// to a shape when its centre does, so every pixel carries one of the colours painted, never a
// blend: pictures that are keyed on a colour need such clean edges. Positions are in pixels, the
// picture's top-left corner at (0, 0).
class CFlatPainter {
public:
    explicit CFlatPainter(CRgbImage& image) : image_(image) {}

    void Fill(ColorRef colour);
    // Each row gets the colour between top and bottom at its height.
    void FillVerticalGradient(ColorRef top, ColorRef bottom);
    void FillPolygon(const std::vector<PointF>& corners, ColorRef colour);
    void FillRectangle(float left, float top, float right, float bottom, ColorRef colour);
    void FillDisc(PointF centre, float radius, ColorRef colour);
    void FillRing(PointF centre, float outerRadius, float innerRadius, ColorRef colour);
    void SetPixel(int x, int y, ColorRef colour);

private:
    using Inside = std::function<bool(float x, float y)>;
    // Paints every pixel of the box whose centre is inside.
    void FillWhere(float left, float top, float right, float bottom, const Inside& inside, ColorRef colour);

    CRgbImage& image_;
};

// Corners of a star with the given number of points, the first point straight up.
std::vector<PointF> StarOutline(PointF centre, float outerRadius, float innerRadius, int points);

// Makes an RGB picture of the given size (all black) and lets paint draw on it; throws
// std::runtime_error when the picture cannot be allocated.
CRgbImage PaintPicture(int width, int height, const std::function<void(CFlatPainter&)>& paint);
