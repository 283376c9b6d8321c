/*
 * Paints the 320 x 240 example picture back to front with the flat painter: sky gradient, stars,
 * moon, far and near hills, pines, the house, then the heart and star. Later shapes overwrite
 * earlier ones, so this order decides what stays visible. The key-red shapes are painted last, so
 * no other shape covers them, except where the pines overlap the red roof.
 */
#include "ExamplePicture.h"

#include "FlatPainter.h"
#include "SeededRandom.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Exactly (255, 0, 0). The heart, the star and the roof share this one colour.
constexpr ColorRef kKeyRed = MakeColorRef(255, 0, 0);

float FarHillTop(float x) {
    // The two waves add up to at most ±19, so the far skyline lies between about rows 141 and 179.
    return 160.0f + 12.0f * std::sin(x * 0.021f + 1.0f) + 7.0f * std::sin(x * 0.055f);
}
float NearHillTop(float x) {
    // Between about rows 173 and 211, always below the far hills' average line.
    return 192.0f + 14.0f * std::sin(x * 0.013f + 2.4f) + 5.0f * std::sin(x * 0.041f);
}

// The area below a skyline function, as a polygon sampled every few pixels.
std::vector<PointF> Hill(float (*skyline)(float)) {
    // The polygon starts at the bottom-left corner and samples the skyline every 4 pixels from x =
    // 0 to 320 inclusive (81 samples). It ends at the bottom-right corner, so it closes along the
    // bottom edge.
    std::vector<PointF> corners{{0.0f, static_cast<float>(kHeight)}};
    for (int x = 0; x <= kWidth; x += 4) {
        const float column = static_cast<float>(x);
        corners.push_back({column, skyline(column)});
    }
    corners.push_back({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    return corners;
}

// The classic heart curve, scale pixels per unit, point down.
std::vector<PointF> Heart(PointF centre, float scale) {
    std::vector<PointF> corners;
    constexpr int kSteps = 120;
    for (int step = 0; step < kSteps; ++step) {
        const float t = 2.0f * kPi * static_cast<float>(step) / kSteps;
        // x spans -16..16 units and y runs from -17 at t = π up to about 12. A scale of 3.3
        // therefore makes the heart about 106 pixels wide.
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2.0f * t) - 2.0f * std::cos(3.0f * t) - std::cos(4.0f * t);
        // The minus sign turns the curve's upward y into screen rows. Its point, at y = -17, ends
        // up 17 × scale pixels below the centre.
        corners.push_back({centre.x + scale * x, centre.y - scale * y});
    }
    return corners;
}

void PaintStars(CFlatPainter& painter) {
    // A fixed seed places the same stars on every run.
    CSeededRandom random(2024);
    for (int star = 0; star < 80; ++star) {
        const int x = random.Below(kWidth);
        // Stars stay in the top 140 rows, above the far hills, which never rise above row 141.
        const int y = random.Below(140);
        // Brightness runs from 110 to 255. Red and green are scaled down in the next line to give
        // a cool tint.
        const int level = 110 + random.Below(146);
        const ColorRef colour = MakeColorRef(level * 4 / 5, level * 17 / 20, level);
        painter.SetPixel(x, y, colour);
        // The brightest stars (236..255) get a dimmer four-pixel cross. SetPixel drops any arm
        // that falls outside the picture.
        if (level > 235) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                painter.SetPixel(x + dx, y + dy, MakeColorRef(level / 2, level / 2, level * 3 / 4));
            }
        }
    }
}

void PaintMoon(CFlatPainter& painter) {
    // A stepped halo: each ring a little lighter than the sky around it.
    painter.FillDisc({266.0f, 46.0f}, 31.0f, MakeColorRef(30, 44, 90));
    // Each smaller disc covers the middle of the one before it. What remains are bands 5, 4 and 3
    // pixels wide, with the bright moon inside.
    painter.FillDisc({266.0f, 46.0f}, 26.0f, MakeColorRef(46, 62, 112));
    painter.FillDisc({266.0f, 46.0f}, 22.0f, MakeColorRef(70, 86, 132));
    painter.FillDisc({266.0f, 46.0f}, 19.0f, MakeColorRef(228, 230, 214));
    // Two slightly darker spots painted over the moon's face.
    painter.FillDisc({259.0f, 41.0f}, 4.0f, MakeColorRef(206, 208, 194));
    painter.FillDisc({273.0f, 52.0f}, 3.0f, MakeColorRef(206, 208, 194));
}

void PaintPine(CFlatPainter& painter, float x, float baseY, float height) {
    // The trunk is 4 pixels wide and its bottom 6 rows end at baseY. The crown overlaps its top 2
    // rows, rising to baseY - height and 0.6 × height wide at its base.
    painter.FillRectangle(x - 2.0f, baseY - 6.0f, x + 2.0f, baseY, MakeColorRef(40, 30, 36));
    painter.FillPolygon(
        {{x - height * 0.3f, baseY - 4.0f}, {x, baseY - height}, {x + height * 0.3f, baseY - 4.0f}},
        MakeColorRef(12, 44, 34));
}

void PaintHouse(CFlatPainter& painter, float centreX) {
    // The ground line is 6 pixels below the hilltop at the house's centre, so the walls sink into
    // the slope.
    const float ground = NearHillTop(centreX) + 6.0f;
    const float left = centreX - 17.0f;
    const float right = centreX + 17.0f;
    const float eaves = ground - 24.0f;
    painter.FillRectangle(left, eaves, right, ground, MakeColorRef(86, 72, 112));
    // The roof overhangs the walls by 7 pixels on each side and overlaps the top row of the wall.
    painter.FillPolygon({{left - 7.0f, eaves + 1.0f}, {centreX, eaves - 22.0f}, {right + 7.0f, eaves + 1.0f}},
                        kKeyRed);
    painter.FillRectangle(centreX + 3.0f, ground - 14.0f, centreX + 11.0f, ground, MakeColorRef(42, 30, 52));
    painter.FillRectangle(left + 5.0f, eaves + 6.0f, left + 14.0f, eaves + 14.0f,
                          MakeColorRef(250, 220, 120));
}

} // namespace

CRgbImage PaintExample() {
    return PaintPicture(kWidth, kHeight, [](CFlatPainter& painter) {
        painter.FillVerticalGradient(MakeColorRef(8, 12, 40), MakeColorRef(40, 66, 118));
        PaintStars(painter);
        PaintMoon(painter);
        painter.FillPolygon(Hill(FarHillTop), MakeColorRef(28, 46, 84));
        painter.FillPolygon(Hill(NearHillTop), MakeColorRef(18, 62, 46));
        for (const float x : {30.0f, 52.0f, 150.0f, 292.0f}) {
            // Each pine's base is 8 pixels below the hilltop at its x.
            PaintPine(painter, x, NearHillTop(x) + 8.0f, 30.0f);
        }
        PaintHouse(painter, 232.0f);
        painter.FillPolygon(Heart({112.0f, 84.0f}, 3.3f), kKeyRed);
        painter.FillPolygon(StarOutline({200.0f, 46.0f}, 20.0f, 8.5f, 5), kKeyRed);
    });
}
