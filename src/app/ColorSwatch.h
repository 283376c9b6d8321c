#pragma once

#include <QAbstractButton>

#include "base/ColorRef.h"

// A small field showing a color; a click (or Space) opens the color picker under it, and a
// picked color is shown and reported through ColorChanged. A disabled swatch ignores clicks.
class CColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorSwatch(QWidget* parent = nullptr);

    void SetColor(ColorRef color);
    ColorRef Color() const { return color_; }
    QSize sizeHint() const override { return QSize(48, 22); }

signals:
    void ColorChanged(ColorRef color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenPicker();

    ColorRef color_ = 0xFFFFFF;
};
