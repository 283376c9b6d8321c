/*
 * Draws the workflow tab icons with QPainter on a 19-pixel transparent pixmap, one drawing
 * function per tab, in blue for the current tab and grey for the others.
 */
#include "app/TabIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kCurrentColor(0x1f, 0x6f, 0xd0);
const QColor kOtherColor(0x80, 0x80, 0x80);

void DrawGallery(QPainter& painter) {
    // A 2 by 2 grid of 6-pixel squares on an 8-pixel pitch, filling 2.5 to 14.5.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            painter.drawRect(QRectF(2.5 + column * 8, 2.5 + row * 8, 6, 6));
        }
    }
}

void DrawEmittingOutline(QPainter& painter) {
    // A circle of radius 5 centred at (9.5, 9.5), with one spark each above, right of, below and
    // left of it.
    painter.drawEllipse(QRectF(4.5, 4.5, 10, 10));
    for (const QPointF& spark : {QPointF(9.5, 1.5), QPointF(17, 9.5), QPointF(9.5, 17), QPointF(2, 9.5)}) {
        painter.drawPoint(spark);
    }
}

void DrawStage(QPainter& painter) {
    painter.drawRect(QRectF(1.5, 3.5, 16, 12));
    QPainterPath hills;
    hills.moveTo(2, 15);
    hills.lineTo(7, 9);
    hills.lineTo(10, 12);
    hills.lineTo(13, 8);
    hills.lineTo(17, 15);
    painter.drawPath(hills);
}

void DrawSliders(QPainter& painter) {
    const int knobs[] = {5, 12, 8};
    // Three tracks at y 4.5, 9.5 and 14.5, each with its knob centred at the x from knobs.
    for (int i = 0; i < 3; ++i) {
        const double y = 4.5 + i * 5;
        painter.drawLine(QPointF(2, y), QPointF(17, y));
        painter.drawRect(QRectF(knobs[i] - 1.5, y - 2, 3, 4));
    }
}

void DrawPublish(QPainter& painter) {
    painter.drawPolyline(QPolygonF({QPointF(6.5, 7.5), QPointF(2.5, 7.5), QPointF(2.5, 16.5),
                                    QPointF(16.5, 16.5), QPointF(16.5, 7.5), QPointF(12.5, 7.5)}));
    painter.drawLine(QPointF(9.5, 12), QPointF(9.5, 1.5));
    painter.drawPolyline(QPolygonF({QPointF(6, 5), QPointF(9.5, 1.5), QPointF(13, 5)}));
}

} // namespace

QIcon CTabIcons::Icon(int index, bool current) {
    // The index is checked before it is used to read the draws array.
    if (index < 0 || index >= kTabCount) {
        return {};
    }
    QPixmap picture(kSize, kSize);
    // A new QPixmap is uninitialized, so it is cleared to transparent before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(current ? kCurrentColor : kOtherColor, 1.5));
    using Draw = void (*)(QPainter&);
    // The array order follows the tab order, so index 0 draws the gallery grid and index 4 the
    // publish arrow.
    const Draw draws[kTabCount] = {DrawGallery, DrawEmittingOutline, DrawStage, DrawSliders, DrawPublish};
    draws[index](painter);
    // The painter is ended before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}
