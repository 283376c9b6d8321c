#include "app/WindowPlacement.h"

#include <algorithm>
#include <climits>

#include "project/SettingsStore.h"

namespace {

const char* const kSection = "GUI";
// Part of the window that must lie on a screen for the user to reach its title bar.
constexpr int kReachableWidth = 100;
constexpr int kReachableHeight = 40;
// Quarters of the available screen a first start's window takes on either side.
constexpr int kFirstShare = 3;

bool IsReachable(const QRect& rect, const QList<QRect>& screens) {
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect shared = screen.intersected(rect);
        return shared.width() >= kReachableWidth && shared.height() >= kReachableHeight;
    });
}

int FittedLength(int stored, int minimum, int available) {
    return std::max(minimum, std::min(stored, std::max(available, minimum)));
}

} // namespace

SWindowPlacement SWindowPlacement::Read(const CSettingsStore& store, const QList<QRect>& screens) {
    const QRect primary = screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.front();
    SWindowPlacement placement;
    const int left = store.GetInt(kSection, "ResX1", INT_MIN);
    const int top = store.GetInt(kSection, "ResY1", INT_MIN);
    // A first start takes three quarters of the screen, room for the pages to show whole.
    const int width = FittedLength(store.GetInt(kSection, "ResWidth", primary.width() * kFirstShare / 4),
                                   kMinimumWidth, primary.width());
    const int height = FittedLength(store.GetInt(kSection, "ResHeight", primary.height() * kFirstShare / 4),
                                    kMinimumHeight, primary.height());
    placement.restored = QRect(left, top, width, height);
    if (left == INT_MIN || top == INT_MIN || !IsReachable(placement.restored, screens)) {
        placement.restored.moveCenter(primary.center());
    }
    placement.maximized = store.GetInt(kSection, "Maximized", 0) == 1;
    return placement;
}

void SWindowPlacement::Write(const CSettingsStore& store, const QRect& frame, const QRect& restored,
                             bool maximized) {
    store.WriteInt(kSection, "X1", frame.x());
    store.WriteInt(kSection, "Y1", frame.y());
    store.WriteInt(kSection, "Width", frame.width());
    store.WriteInt(kSection, "Height", frame.height());
    store.WriteInt(kSection, "ResX1", restored.x());
    store.WriteInt(kSection, "ResY1", restored.y());
    store.WriteInt(kSection, "ResWidth", restored.width());
    store.WriteInt(kSection, "ResHeight", restored.height());
    // Only a maximized window is stored as maximized, so a normal one comes back normal.
    store.WriteInt(kSection, "Maximized", maximized ? 1 : 0);
}
