#include "LogoPicture.h"

#include "FlatPainter.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 128;
constexpr ColorRef kBackground = MakeColorRef(255, 255, 255);
constexpr ColorRef kEmblem = MakeColorRef(24, 86, 204);

// A bold V with a flat foot, inside the ring around (64, 64).
std::vector<PointF> LetterV() {
    return {{37.0f, 35.0f}, {53.0f, 35.0f}, {64.0f, 70.0f}, {75.0f, 35.0f},
            {91.0f, 35.0f}, {71.0f, 95.0f}, {57.0f, 95.0f}};
}

} // namespace

CRgbImage PaintLogo() {
    return PaintPicture(kWidth, kHeight, [](CFlatPainter& painter) {
        painter.Fill(kBackground);
        painter.FillRing({64.0f, 64.0f}, 56.0f, 44.0f, kEmblem);
        painter.FillPolygon(LetterV(), kEmblem);
        painter.FillPolygon(StarOutline({190.0f, 66.0f}, 56.0f, 23.0f, 5), kEmblem);
    });
}
