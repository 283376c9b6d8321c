/*
 * Shows a color as a filled, outlined box that opens a modal CColorPickerPopup under itself on
 * click; only a color picked there changes the swatch and is reported through ColorChanged.
 */
#include "app/ColorSwatch.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "app/ColorConversion.h"
#include "app/ColorPickerPopup.h"

CColorSwatch::CColorSwatch(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &CColorSwatch::OpenPicker);
}

void CColorSwatch::SetColor(ColorRef color) {
    color_ = color;
    // QColor::name gives "#rrggbb" in lower case; mid(1) drops its '#', so the tooltip reads, for
    // example, "#FF8000".
    setToolTip(QString("#%1").arg(ToQColor(color).name().mid(1).toUpper()));
    update();
}

void CColorSwatch::OpenPicker() {
    CColorPickerPopup popup(QRect(mapToGlobal(QPoint(0, 0)), size()), color_, this);
    if (popup.exec() == QDialog::Accepted) {
        SetColor(popup.PickedColor());
        emit ColorChanged(color_);
    }
}

void CColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // One pixel off the right and bottom: drawRect with a one-pixel pen covers width+1 by
    // height+1, so the outline stays inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame,
                     isEnabled() ? ToQColor(color_) : palette().color(QPalette::Disabled, QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Dark));
    painter.drawRect(frame);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(frame.adjusted(2, 2, -2, -2));
    }
}
