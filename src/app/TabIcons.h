#pragma once

#include <QIcon>

// The small pictures of the five workflow tabs, drawn rather than read from files: a gallery
// grid, an emitting outline, a stage with a background, sliders and an arrow leaving a box. The
// current tab shows its picture in color, the others in grey.
class CTabIcons {
public:
    static constexpr int kSize = 19;
    static constexpr int kTabCount = 5;

    // The picture of tab index (0..4); an index beyond them gets an empty icon.
    static QIcon Icon(int index, bool current);
};
