#include "app/ScreenPixel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

// Grabs a one-pixel area of the screen under a global point and returns its color, or nothing when
// no screen is there or the grab fails.
std::optional<QColor> ReadScreenPixel(const QPoint& globalPosition) {
    QScreen* screen = QGuiApplication::screenAt(globalPosition);
    if (screen == nullptr) {
        return std::nullopt;
    }
    const QPoint local = globalPosition - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull()) {
        return std::nullopt;
    }
    return pixel.pixelColor(0, 0);
}
