#pragma once

#include <QColor>
#include <QPoint>
#include <optional>

// The color of the screen pixel at a global position, from any window on it where the platform
// lets a program read the screen (X11 does); nothing where it does not.
std::optional<QColor> ReadScreenPixel(const QPoint& globalPosition);
