/*
 * Holds the logical GIF screen as RGBA pixels in square tiles of kTileSize, allocated only where
 * frames are drawn. A row of tiles is created on first use, and an empty tile stands for fully
 * transparent pixels. Include allocates the tiles under a frame before drawing; Clear zeroes or
 * frees them; RowRuns lists the allocated tiles of one row. Every tile holds kTileSize by
 * kTileSize pixels, even at the right and bottom edges.
 */
#include "image/GifScreen.h"

#include <algorithm>

CGifScreen::CGifScreen(int width, int height)
    : width_(width), height_(height), columns_((width + kTileMask) >> kTileShift),
      tileRows_(static_cast<std::size_t>((height + kTileMask) >> kTileShift)) {
}

void CGifScreen::RowRuns(int y, std::vector<SPixelRun>& runs) const {
    runs.clear();
    const TileRow& tiles = tileRows_[static_cast<std::size_t>(y >> kTileShift)];
    // Byte offset of row y within each tile: rows of kTileSize pixels, 4 bytes each.
    const auto rowOffset = static_cast<std::size_t>(y & kTileMask) * kTileSize * 4;
    for (std::size_t column = 0; column < tiles.size(); ++column) {
        const Tile& tile = tiles[column];
        if (!tile.empty()) {
            const int left = static_cast<int>(column) << kTileShift;
            // The run at the right edge is cut to the screen width.
            runs.push_back({left, std::min(kTileSize, width_ - left), tile.data() + rowOffset});
        }
    }
}

CGifScreen::SBox CGifScreen::OnScreen(int left, int top, int width, int height) const {
    // Clamps a frame to the screen, so a frame partly or wholly off the screen touches only the
    // tiles it overlaps.
    return {std::clamp(left, 0, width_), std::clamp(top, 0, height_), std::clamp(left + width, 0, width_),
            std::clamp(top + height, 0, height_)};
}

template <typename Visit> void CGifScreen::ForTilesUnder(const SBox& area, Visit visit) {
    if (area.right <= area.left || area.bottom <= area.top) {
        return; // a frame wholly off the screen
    }
    // The start is rounded down to a tile boundary; each visit gets the part of the area inside
    // that tile.
    for (int tileTop = area.top & ~kTileMask; tileTop < area.bottom; tileTop += kTileSize) {
        TileRow& tiles = tileRows_[static_cast<std::size_t>(tileTop >> kTileShift)];
        if (tiles.empty()) {
            continue;
        }
        for (int tileLeft = area.left & ~kTileMask; tileLeft < area.right; tileLeft += kTileSize) {
            const SBox part{std::max(area.left, tileLeft), std::max(area.top, tileTop),
                            std::min(area.right, tileLeft + kTileSize),
                            std::min(area.bottom, tileTop + kTileSize)};
            visit(tiles[static_cast<std::size_t>(tileLeft >> kTileShift)], part);
        }
    }
}

void CGifScreen::Include(int left, int top, int width, int height) {
    const SBox area = OnScreen(left, top, width, height);
    // Stops at once for an empty width, so no tile row is allocated for a frame with nothing to
    // draw.
    for (int tileTop = area.top & ~kTileMask; tileTop < area.bottom && area.left < area.right;
         tileTop += kTileSize) {
        TileRow& tiles = tileRows_[static_cast<std::size_t>(tileTop >> kTileShift)];
        if (tiles.empty()) {
            tiles.resize(static_cast<std::size_t>(columns_));
        }
    }
    ForTilesUnder(area, [](Tile& tile, const SBox&) {
        if (tile.empty()) {
            tile.assign(static_cast<std::size_t>(kTileSize) * kTileSize * 4, 0);
        }
    });
}

void CGifScreen::Clear(int left, int top, int width, int height) {
    ForTilesUnder(OnScreen(left, top, width, height), [&](Tile& tile, const SBox& part) {
        // A tile counts as whole when the area covers it up to the screen edge, which lets partial
        // edge tiles be freed too.
        const bool whole = (part.left & kTileMask) == 0 && (part.top & kTileMask) == 0 &&
                           (part.right - part.left == kTileSize || part.right == width_) &&
                           (part.bottom - part.top == kTileSize || part.bottom == height_);
        if (whole) {
            Tile().swap(tile);
            return;
        }
        // An empty tile is already transparent and has no pixels to zero.
        for (int y = part.top; !tile.empty() && y < part.bottom; ++y) {
            std::fill(Pixel(part.left, y),
                      Pixel(part.left, y) + static_cast<std::size_t>(part.right - part.left) * 4, 0);
        }
    });
}
