#include "app/ColorPalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<int, 12> kHues = {0, 12, 21, 39, 59, 75, 120, 137, 162, 188, 200, 215};
constexpr double kSaturation = 240.0 / 255.0;

double HueChannel(double low, double high, double hue) {
    hue -= std::floor(hue);
    if (hue < 1.0 / 6.0) {
        return low + (high - low) * hue * 6.0;
    }
    if (hue < 0.5) {
        return high;
    }
    if (hue < 2.0 / 3.0) {
        return low + (high - low) * (2.0 / 3.0 - hue) * 6.0;
    }
    return low;
}

ColorRef Channel(double value) {
    return static_cast<ColorRef>(std::clamp(value, 0.0, 1.0) * 255.0);
}

} // namespace

ColorRef CColorPalette::FromHls(double hue, double lightness, double saturation) {
    const double high =
        lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double low = 2.0 * lightness - high;
    const ColorRef red = Channel(HueChannel(low, high, hue + 1.0 / 3.0));
    const ColorRef green = Channel(HueChannel(low, high, hue));
    const ColorRef blue = Channel(HueChannel(low, high, hue - 1.0 / 3.0));
    return red | green << 8 | blue << 16;
}

ColorRef CColorPalette::Cell(int column, int row) {
    if (column == kColumns - 1) {
        const ColorRef grey = static_cast<ColorRef>(row * 255 / 4);
        return grey | grey << 8 | grey << 16;
    }
    const double lightness = 0.2 + 0.65 * row / 4.0;
    return FromHls(kHues[static_cast<std::size_t>(column)] / 255.0, lightness, kSaturation);
}

QPoint PopupPosition(const QRect& anchor, const QSize& popupSize, const QRect& screen) {
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    QPoint position(anchor.x(), anchorBottom);
    if (position.x() + popupSize.width() > screen.x() + screen.width()) {
        position.setX(anchorRight - popupSize.width());
    }
    if (position.y() + popupSize.height() > screen.y() + screen.height()) {
        position.setY(anchor.y() - popupSize.height());
    }
    return QPoint(std::max(position.x(), screen.x()), std::max(position.y(), screen.y()));
}
