#include "app/ColorGrid.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/ColorConversion.h"
#include "app/ColorPalette.h"
#include "app/ScreenPixel.h"

namespace {

constexpr int kCellLeft = 12;
constexpr int kCellTop = 23;
constexpr int kCellWidth = 13;
constexpr int kCellHeight = 12;
constexpr int kMargin = 8;

} // namespace

const QRect CColorGrid::kCustomField(QPoint(90, 8), QPoint(159, 22));
const QRect CColorGrid::kEyedropper(161, 7, 16, 16);
const QRect CColorGrid::kCurrentSwatch(QPoint(kCellLeft, 8), QPoint(86, 20));

QRect CColorGrid::CellRect(int column, int row) {
    return QRect(kCellLeft + kCellWidth * column, kCellTop + kCellHeight * row, kCellWidth, kCellHeight);
}

bool CColorGrid::CellAt(const QPoint& point, int& column, int& row) {
    for (column = 0; column < CColorPalette::kColumns; ++column) {
        for (row = 0; row < CColorPalette::kRows; ++row) {
            if (CellRect(column, row).adjusted(0, 0, 1, 1).contains(point)) {
                return true;
            }
        }
    }
    return false;
}

CColorGrid::CColorGrid(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName("Colours");
    setAccessibleDescription("Click a colour, Custom for any colour, or press on the eyedropper and release "
                             "over any pixel of the screen.");
    setFixedSize(sizeHint());
}

QSize CColorGrid::sizeHint() const {
    const QRect last = CellRect(CColorPalette::kColumns - 1, CColorPalette::kRows - 1);
    return QSize(last.right() + 1 + kCellLeft, last.bottom() + 1 + kMargin);
}

void CColorGrid::SetCurrent(ColorRef color) {
    current_ = color;
    update();
}

void CColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.fillRect(kCurrentSwatch, ToQColor(current_));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(kCurrentSwatch.adjusted(0, 0, -1, -1));
    painter.drawRect(kCustomField.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(kCustomField, Qt::AlignCenter, "Custom");
    PaintEyedropper(painter);
    for (int column = 0; column < CColorPalette::kColumns; ++column) {
        for (int row = 0; row < CColorPalette::kRows; ++row) {
            const QRect cell = CellRect(column, row);
            painter.fillRect(cell, ToQColor(CColorPalette::Cell(column, row)));
            if (CColorPalette::Cell(column, row) == current_) {
                painter.setPen(Qt::white);
                painter.drawRect(cell.adjusted(1, 1, -2, -2));
                painter.setPen(Qt::black);
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
}

// A dropper: a slanted tube with a bulb at its upper end.
void CColorGrid::PaintEyedropper(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kEyedropper.topLeft());
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3, 13), QPointF(10, 6));
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawEllipse(QPointF(12, 4), 2.5, 2.5);
    painter.restore();
}

void CColorGrid::mousePressEvent(QMouseEvent* event) {
    eyedropper_ = false;
    const QPoint point = event->position().toPoint();
    int column = 0;
    int row = 0;
    if (kCustomField.contains(point)) {
        ChooseCustom();
    } else if (kEyedropper.contains(point)) {
        eyedropper_ = true;
        setCursor(Qt::CrossCursor);
        grabMouse(Qt::CrossCursor);
    } else if (CellAt(point, column, row)) {
        SetCurrent(CColorPalette::Cell(column, row));
    }
}

void CColorGrid::ChooseCustom() {
    const QColor chosen = QColorDialog::getColor(ToQColor(current_), this, "Custom");
    if (chosen.isValid()) {
        SetCurrent(ToColorRef(chosen));
    }
}

void CColorGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (eyedropper_) {
        if (const auto pixel = ReadScreenPixel(event->globalPosition().toPoint())) {
            SetCurrent(ToColorRef(*pixel));
        }
        return;
    }
    int column = 0;
    int row = 0;
    if (kEyedropper.contains(point)) {
        setCursor(Qt::CrossCursor);
    } else if (kCustomField.contains(point) || CellAt(point, column, row)) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void CColorGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (eyedropper_) {
        mouseMoveEvent(event);
        eyedropper_ = false;
        releaseMouse();
    }
    unsetCursor();
    emit ColorPicked(current_);
}

// Enter picks the current color, so the picker works from the keyboard too.
void CColorGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit ColorPicked(current_);
        return;
    }
    QWidget::keyPressEvent(event);
}
