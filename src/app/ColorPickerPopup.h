#pragma once

#include <QDialog>

#include "base/ColorRef.h"

class CColorGrid;

// The colour picker opened under a swatch: the colour grid and "Close". Picking a colour closes it
// with Accepted; "Close" or Escape closes it without a colour.
class CColorPickerPopup : public QDialog {
    Q_OBJECT
public:
    // anchor: the opener's rectangle on the screen.
    CColorPickerPopup(const QRect& anchor, ColorRef colour, QWidget* parent = nullptr);

    ColorRef PickedColour() const { return picked_; }
    CColorGrid& Grid() const { return *grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRect anchor_;
    CColorGrid* grid_;
    ColorRef picked_;
};
