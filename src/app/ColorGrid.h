#pragma once

#include <QWidget>

#include "base/ColorRef.h"

// The inside of the color picker: the current color, the "Custom" field that opens the desktop's
// color chooser, the eyedropper, and the 13 x 5 palette cells. A button release picks the current
// color; while the eyedropper is held, the color follows the pixel under the pointer anywhere on
// the screen.
class CColorGrid : public QWidget {
    Q_OBJECT
public:
    // The areas, in the grid's own coordinates.
    static const QRect kCustomField;
    static const QRect kEyedropper;
    static const QRect kCurrentSwatch;
    static QRect CellRect(int column, int row);
    // The cell under a point, tested column by column, each one pixel larger to the right and below.
    static bool CellAt(const QPoint& point, int& column, int& row);

    explicit CColorGrid(QWidget* parent = nullptr);

    void SetCurrent(ColorRef color);
    ColorRef Current() const { return current_; }
    bool IsEyedropperActive() const { return eyedropper_; }
    QSize sizeHint() const override;

signals:
    void ColorPicked(ColorRef color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseCustom();
    void PaintEyedropper(class QPainter& painter) const;

    ColorRef current_ = 0xFFFFFF;
    bool eyedropper_ = false;
};
