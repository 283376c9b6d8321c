#pragma once

#include <cstdint>
#include <vector>

#include "image/SparsePixels.h"

// A GIF's logical screen as R, G, B, A, transparent (all zero) at first, held in square tiles that
// exist only where frames were placed: a file of a hundred bytes may declare a screen of
// 65535 x 1000 pixels and draw a few of them, and then costs only those few.
class CGifScreen : public CSparsePixels {
public:
    CGifScreen(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int Channels() const override { return 4; }
    void RowRuns(int y, std::vector<SPixelRun>& runs) const override;

    // Makes the pixels of the area (clipped to the screen) settable.
    void Include(int left, int top, int width, int height);

    // Pixel (x, y) of the screen, inside an area included before.
    std::uint8_t* Pixel(int x, int y) {
        Tile& tile =
            tileRows_[static_cast<std::size_t>(y >> kTileShift)][static_cast<std::size_t>(x >> kTileShift)];
        return tile.data() + (static_cast<std::size_t>(y & kTileMask) * kTileSize + (x & kTileMask)) * 4;
    }

    // Sets the area, clipped to the screen, back to transparent; tiles it covers whole are let go.
    void Clear(int left, int top, int width, int height);

private:
    static constexpr int kTileShift = 5;
    static constexpr int kTileSize = 1 << kTileShift;
    static constexpr int kTileMask = kTileSize - 1;

    using Tile = std::vector<std::uint8_t>;
    // One row of tiles: empty until a tile of the row is placed, then one (maybe empty) tile a column.
    using TileRow = std::vector<Tile>;

    struct SBox {
        int left = 0;
        int top = 0;
        int right = 0; // one past the last column
        int bottom = 0;
    };

    SBox OnScreen(int left, int top, int width, int height) const;
    // Calls visit(tile, part of the area on it) for every tile under the area in a row that holds
    // tiles.
    template <typename Visit> void ForTilesUnder(const SBox& area, Visit visit);

    int width_;
    int height_;
    int columns_;
    // Two levels, so that a huge screen with little on it costs a pointer-sized entry a row of tiles
    // rather than one a tile.
    std::vector<TileRow> tileRows_;
};
