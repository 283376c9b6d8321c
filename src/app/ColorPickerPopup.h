#pragma once

#include <QDialog>

#include "base/ColorRef.h"

class CColorGrid;

// The color picker opened under a swatch: the color grid and "Close". Picking a color closes it
// with Accepted; "Close" or Escape closes it without a color.
class CColorPickerPopup : public QDialog {
    Q_OBJECT
public:
    // anchor: the opener's rectangle on the screen.
    CColorPickerPopup(const QRect& anchor, ColorRef color, QWidget* parent = nullptr);

    ColorRef PickedColor() const { return picked_; }
    CColorGrid& Grid() const { return *grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRect anchor_;
    CColorGrid* grid_;
    ColorRef picked_;
};
