/*
 * Draws hard-edged shapes into an RGB picture by testing each pixel centre inside the shape's
 * bounding box. Polygons, rectangles, discs and rings all reduce to FillWhere with an inside test,
 * and every write goes through SetPixel, which drops pixels outside the picture. Pixels are three
 * bytes (red, green, blue), rows top first. PaintPicture creates the picture, passes a painter to
 * the caller's drawing function and returns the result.
 */
#include "FlatPainter.h"

#include <limits>
#include <stdexcept>

namespace {

// Even-odd rule on the polygon's edges.
bool PolygonContains(const std::vector<PointF>& corners, float x, float y) {
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge from the last corner back to
    // the first is tested too. corners must not be empty; FillPolygon guarantees at least three.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const PointF& a = corners[i];
        const PointF& b = corners[j];
        // An edge counts only if it straddles the horizontal line through y, and only if it
        // crosses that line to the right of x. Horizontal edges never straddle, so the division
        // never has a zero denominator.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

int MixChannel(int from, int to, float t) {
    // Rounds to the nearest value: from 8 to 40 at t = 0.5 gives 24.
    return static_cast<int>(std::lround(static_cast<float>(from) + (static_cast<float>(to - from)) * t));
}

} // namespace

void CFlatPainter::SetPixel(int x, int y, ColorRef colour) {
    if (x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height()) {
        return;
    }
    // Each pixel is three bytes, so pixel (x, y) starts at (y × width + x) × 3.
    std::uint8_t* pixel =
        image_.Bits() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.Width()) +
                         static_cast<std::size_t>(x)) *
                            3;
    pixel[0] = static_cast<std::uint8_t>(RedOf(colour));
    pixel[1] = static_cast<std::uint8_t>(GreenOf(colour));
    pixel[2] = static_cast<std::uint8_t>(BlueOf(colour));
}

void CFlatPainter::Fill(ColorRef colour) {
    FillVerticalGradient(colour, colour);
}

void CFlatPainter::FillVerticalGradient(ColorRef top, ColorRef bottom) {
    const int height = image_.Height();
    for (int y = 0; y < height; ++y) {
        // The first row gets exactly top and the last row exactly bottom. A one-row picture gets
        // top.
        const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
        const ColorRef colour = MakeColorRef(MixChannel(RedOf(top), RedOf(bottom), t),
                                             MixChannel(GreenOf(top), GreenOf(bottom), t),
                                             MixChannel(BlueOf(top), BlueOf(bottom), t));
        for (int x = 0; x < image_.Width(); ++x) {
            SetPixel(x, y, colour);
        }
    }
}

void CFlatPainter::FillWhere(float left, float top, float right, float bottom, const Inside& inside,
                             ColorRef colour) {
    // The box is widened to whole pixels and clipped to the picture. A box lying wholly outside
    // gives an empty loop.
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int lastRow = std::min(image_.Height() - 1, static_cast<int>(std::ceil(bottom)));
    const int firstColumn = std::max(0, static_cast<int>(std::floor(left)));
    const int lastColumn = std::min(image_.Width() - 1, static_cast<int>(std::ceil(right)));
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = firstColumn; x <= lastColumn; ++x) {
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) {
                SetPixel(x, y, colour);
            }
        }
    }
}

void CFlatPainter::FillPolygon(const std::vector<PointF>& corners, ColorRef colour) {
    if (corners.size() < 3) {
        return;
    }
    // Starting at the extremes lets the first corner set all four bounds.
    float left = std::numeric_limits<float>::max();
    float top = left;
    float right = std::numeric_limits<float>::lowest();
    float bottom = right;
    for (const PointF& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    FillWhere(
        left, top, right, bottom, [&](float x, float y) { return PolygonContains(corners, x, y); }, colour);
}

void CFlatPainter::FillRectangle(float left, float top, float right, float bottom, ColorRef colour) {
    // Because the rectangle is a polygon, the pixel-centre rule decides its edges. A rectangle
    // from x = 0 to 4 covers the centres 0.5..3.5, which is four columns. Column 4 is tested but
    // left out.
    FillPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, colour);
}

void CFlatPainter::FillDisc(PointF centre, float radius, ColorRef colour) {
    // An inner radius of -1 can never be reached by a distance, so every pixel up to the outer
    // radius is filled.
    FillRing(centre, radius, -1.0f, colour);
}

void CFlatPainter::FillRing(PointF centre, float outerRadius, float innerRadius, ColorRef colour) {
    FillWhere(
        centre.x - outerRadius, centre.y - outerRadius, centre.x + outerRadius, centre.y + outerRadius,
        [&](float x, float y) {
            const float distance = std::hypot(x - centre.x, y - centre.y);
            // A pixel centre exactly on the outer radius is filled; one exactly on the inner
            // radius is not.
            return distance <= outerRadius && distance > innerRadius;
        },
        colour);
}

std::vector<PointF> StarOutline(PointF centre, float outerRadius, float innerRadius, int points) {
    std::vector<PointF> corners;
    for (int corner = 0; corner < 2 * points; ++corner) {
        // Corners are π/points apart and alternate between the outer and inner radius. Angle 0
        // gives (centre.x, centre.y - outerRadius), straight up, because rows grow downward. Five
        // points give ten corners 36° apart.
        const float angle = kPi * static_cast<float>(corner) / static_cast<float>(points);
        const float radius = corner % 2 == 0 ? outerRadius : innerRadius;
        corners.push_back({centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)});
    }
    return corners;
}

CRgbImage PaintPicture(int width, int height, const std::function<void(CFlatPainter&)>& paint) {
    CRgbImage picture;
    if (!picture.Create(width, height, false)) {
        throw std::runtime_error("cannot allocate a picture of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    }
    CFlatPainter painter(picture);
    // The painter holds a reference to picture, so it is used only inside this call, before
    // picture is returned.
    paint(painter);
    return picture;
}
