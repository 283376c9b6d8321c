#pragma once

#include <QSurfaceFormat>

// The context every preview draws into: OpenGL 2.1 with the compatibility profile, which keeps the
// fixed-function calls the renderer makes, double-buffered with a depth buffer.
inline QSurfaceFormat PreviewSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(0);
    return format;
}
