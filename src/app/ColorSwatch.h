#pragma once

#include <QAbstractButton>

#include "base/ColorRef.h"

// A small field showing a colour; a click (or Space) opens the colour picker under it, and a
// picked colour is shown and reported through ColourChanged. A disabled swatch ignores clicks.
class CColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorSwatch(QWidget* parent = nullptr);

    void SetColour(ColorRef colour);
    ColorRef Colour() const { return colour_; }
    QSize sizeHint() const override { return QSize(48, 22); }

signals:
    void ColourChanged(ColorRef colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenPicker();

    ColorRef colour_ = 0xFFFFFF;
};
