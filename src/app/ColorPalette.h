#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "base/ColorRef.h"

// The 65 colors of the color picker: 13 columns by 5 rows. Columns 0..11 are twelve hues at
// five lightnesses, saturation 240/255; column 12 runs from black through three greys to white.
class CColorPalette {
public:
    static constexpr int kColumns = 13;
    static constexpr int kRows = 5;

    static ColorRef Cell(int column, int row);
    // The standard HLS to RGB conversion, all three in 0..1, each channel times 255 truncated.
    static ColorRef FromHls(double hue, double lightness, double saturation);
};

// Where a popup of popupSize opened from anchor (screen coordinates) goes: below the anchor's left
// edge; moved to end at the anchor's right edge when it would pass the screen's right edge, and
// above the anchor when it would pass the bottom; never beyond the screen's top or left.
QPoint PopupPosition(const QRect& anchor, const QSize& popupSize, const QRect& screen);
