#pragma once

#include <QList>
#include <QRect>

class CSettingsStore;

// The main window's placement kept in the "GUI" section: the restored (normal) rectangle and
// whether the window was maximized. Values read back are made safe: a size below the minimum
// grows to it, a size larger than the screen shrinks to it, and a rectangle on no screen (or
// never stored) is centred on the primary screen. Never stored, it covers three quarters of the
// primary screen's width and height.
struct SWindowPlacement {
    static constexpr int kMinimumWidth = 700;
    static constexpr int kMinimumHeight = 540;

    QRect restored;
    bool maximized = false;

    // screens: the available areas of the screens, the primary one first.
    static SWindowPlacement Read(const CSettingsStore& store, const QList<QRect>& screens);
    // frame: the whole window rectangle now; restored: the rectangle of the normal state.
    static void Write(const CSettingsStore& store, const QRect& frame, const QRect& restored, bool maximized);
};
