#include "image/GifScreen.h"

#include <algorithm>

CGifScreen::CGifScreen(int width, int height)
    : width_(width), height_(height), columns_((width + kTileMask) >> kTileShift),
      tiles_(static_cast<std::size_t>(columns_) *
             static_cast<std::size_t>((height + kTileMask) >> kTileShift)) {
}

void CGifScreen::RowRuns(int y, std::vector<SPixelRun>& runs) const {
    runs.clear();
    const int row = y >> kTileShift;
    const auto rowOffset = static_cast<std::size_t>(y & kTileMask) * kTileSize * 4;
    for (int column = 0; column < columns_; ++column) {
        const std::vector<std::uint8_t>& tile = tiles_[TileIndex(column, row)];
        if (!tile.empty()) {
            const int left = column << kTileShift;
            runs.push_back({left, std::min(kTileSize, width_ - left), tile.data() + rowOffset});
        }
    }
}

CGifScreen::SBox CGifScreen::OnScreen(int left, int top, int width, int height) const {
    return {std::clamp(left, 0, width_), std::clamp(top, 0, height_), std::clamp(left + width, 0, width_),
            std::clamp(top + height, 0, height_)};
}

template <typename Visit> void CGifScreen::ForTilesUnder(const SBox& area, Visit visit) {
    if (area.right <= area.left || area.bottom <= area.top) {
        return; // a frame wholly off the screen
    }
    for (int tileTop = area.top & ~kTileMask; tileTop < area.bottom; tileTop += kTileSize) {
        for (int tileLeft = area.left & ~kTileMask; tileLeft < area.right; tileLeft += kTileSize) {
            const SBox part{std::max(area.left, tileLeft), std::max(area.top, tileTop),
                            std::min(area.right, tileLeft + kTileSize),
                            std::min(area.bottom, tileTop + kTileSize)};
            visit(tiles_[TileIndex(tileLeft >> kTileShift, tileTop >> kTileShift)], part);
        }
    }
}

void CGifScreen::Include(int left, int top, int width, int height) {
    ForTilesUnder(OnScreen(left, top, width, height), [](std::vector<std::uint8_t>& tile, const SBox&) {
        if (tile.empty()) {
            tile.assign(static_cast<std::size_t>(kTileSize) * kTileSize * 4, 0);
        }
    });
}

void CGifScreen::Clear(int left, int top, int width, int height) {
    ForTilesUnder(OnScreen(left, top, width, height), [&](std::vector<std::uint8_t>& tile, const SBox& part) {
        const bool whole = (part.left & kTileMask) == 0 && (part.top & kTileMask) == 0 &&
                           (part.right - part.left == kTileSize || part.right == width_) &&
                           (part.bottom - part.top == kTileSize || part.bottom == height_);
        if (whole) {
            std::vector<std::uint8_t>().swap(tile);
            return;
        }
        for (int y = part.top; !tile.empty() && y < part.bottom; ++y) {
            std::fill(Pixel(part.left, y),
                      Pixel(part.left, y) + static_cast<std::size_t>(part.right - part.left) * 4, 0);
        }
    });
}
