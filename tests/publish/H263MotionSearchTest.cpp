#include "publish/H263MotionSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 64, kHeight = 48; // 4 × 3 macroblocks

// A texture with no repeats nearby, so that only the true shift matches.
std::uint8_t Texture(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<std::uint8_t>(h >> 24);
}

// The reference texture moved by (dx, dy) pixels: current(x, y) = reference(x - dx, y - dy).
std::vector<std::uint8_t> Plane(int dx, int dy) {
    std::vector<std::uint8_t> plane(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            plane[y * kWidth + x] = Texture(x - dx, y - dy);
        }
    }
    return plane;
}

TEST(H263MotionSearch, FullSearchFindsTheShiftInHalfPixels) {
    const std::vector<std::uint8_t> reference = Plane(0, 0);
    const std::vector<std::uint8_t> current = Plane(2, -1);
    CH263MotionSearch search;
    search.Allocate(kWidth, kHeight);
    search.SetReference(reference.data());
    const SMacroblockMotion motion = search.Search(current.data(), 1, 1, 6, true);
    EXPECT_EQ(motion.mode, SMacroblockMotion::kInter);
    EXPECT_EQ(motion.VectorX(), -4); // the block came from 2 pixels to the left
    EXPECT_EQ(motion.VectorY(), 2);
    EXPECT_EQ(motion.fullX, -2);
    EXPECT_EQ(motion.halfX, 0);
    EXPECT_EQ(motion.sad, 0);
}

TEST(H263MotionSearch, WindowStopsAtThePictureEdges) {
    // The content moved right and down; the macroblocks at the left and top edge cannot look
    // beyond the picture, the bottom-right one cannot look past its own corner.
    const std::vector<std::uint8_t> reference = Plane(0, 0);
    const std::vector<std::uint8_t> current = Plane(-2, -2);
    CH263MotionSearch search;
    search.Allocate(kWidth, kHeight);
    search.SetReference(reference.data());
    for (bool full : {false, true}) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                const SMacroblockMotion motion = search.Search(current.data(), column, row, 31, full);
                EXPECT_GE(32 * column + motion.VectorX(), 0);
                EXPECT_LE(32 * column + motion.VectorX(), 2 * kWidth - 32);
                EXPECT_GE(32 * row + motion.VectorY(), 0);
                EXPECT_LE(32 * row + motion.VectorY(), 2 * kHeight - 32);
            }
        }
    }
    const SMacroblockMotion corner = search.Search(current.data(), 0, 0, 6, true);
    EXPECT_EQ(corner.VectorX(), 4);
    EXPECT_EQ(corner.VectorY(), 4);
}

TEST(H263MotionSearch, ZeroVectorWinsTiesAndFlatSurroundings) {
    const std::vector<std::uint8_t> flat(kWidth * kHeight, 1);
    const std::vector<std::uint8_t> black(kWidth * kHeight, 0);
    CH263MotionSearch search;
    search.Allocate(kWidth, kHeight);
    search.SetReference(flat.data());
    const SMacroblockMotion motion = search.Search(black.data(), 2, 1, 6, false);
    EXPECT_TRUE(motion.IsZero());
    EXPECT_EQ(motion.sad, 256 - 100); // the zero vector's SAD less its bias
    EXPECT_EQ(motion.mode, SMacroblockMotion::kInter);
}

TEST(H263MotionSearch, NewContentIsCodedIntra) {
    const std::vector<std::uint8_t> flat(kWidth * kHeight, 30);
    const std::vector<std::uint8_t> texture = Plane(0, 0);
    CH263MotionSearch search;
    search.Allocate(kWidth, kHeight);
    search.SetReference(flat.data());
    const SMacroblockMotion motion = search.Search(texture.data(), 1, 1, 6, false);
    EXPECT_EQ(motion.mode, SMacroblockMotion::kIntra);
    EXPECT_TRUE(motion.IsZero());
}

TEST(H263MotionSearch, HalfPixelVectorsKeepTheirSign) {
    SMacroblockMotion motion;
    motion.SetVector(-3, 5);
    EXPECT_EQ(motion.fullX, -1);
    EXPECT_EQ(motion.halfX, -1);
    EXPECT_EQ(motion.fullY, 2);
    EXPECT_EQ(motion.halfY, 1);
    EXPECT_EQ(motion.VectorX(), -3);
    EXPECT_EQ(motion.VectorY(), 5);
}

TEST(H263MotionSearch, PredictionTakesTheInterpolatedSamples) {
    std::vector<std::uint8_t> reference(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            reference[y * kWidth + x] = static_cast<std::uint8_t>(x + 100 * (y % 2));
        }
    }
    CH263MotionSearch search;
    search.Allocate(kWidth, kHeight);
    search.SetReference(reference.data());
    std::uint8_t prediction[256];
    search.PredictLuma(1, 1, 1, 0, prediction); // half a pixel right: (a + b + 1) >> 1
    EXPECT_EQ(prediction[0], (16 + 17 + 1) >> 1);
    search.PredictLuma(1, 1, 0, 1, prediction); // half a pixel down
    EXPECT_EQ(prediction[0], (16 + 116 + 1) >> 1);
    search.PredictLuma(1, 1, -1, -1, prediction); // centre of four: (a + b + c + d + 2) >> 2
    EXPECT_EQ(prediction[0], (115 + 116 + 15 + 16 + 2) >> 2);
}

std::vector<SMacroblockMotion> Records(const std::vector<std::pair<int, int>>& vectors) {
    std::vector<SMacroblockMotion> records(vectors.size());
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        records[i].SetVector(vectors[i].first, vectors[i].second);
    }
    return records;
}

TEST(H263MotionSearch, PredictorIsTheLeftVectorInTheFirstRowAndAMedianBelow) {
    // 3 × 2 macroblocks.
    const std::vector<SMacroblockMotion> records =
        Records({{4, -2}, {9, 9}, {-7, 1}, {1, 3}, {0, 0}, {0, 0}});
    int x = 0, y = 0;
    PredictMotionVector(records, 3, 0, 0, x, y);
    EXPECT_EQ(x, 0); // left of the first column: zero
    EXPECT_EQ(y, 0);
    PredictMotionVector(records, 3, 1, 0, x, y);
    EXPECT_EQ(x, 4); // the left neighbour only, whatever else is there
    EXPECT_EQ(y, -2);
    PredictMotionVector(records, 3, 2, 0, x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 9);
    PredictMotionVector(records, 3, 0, 1, x, y);
    EXPECT_EQ(x, 4); // median of left 0, above (4, -2), above-right (9, 9)
    EXPECT_EQ(y, 0);
    PredictMotionVector(records, 3, 2, 1, x, y);
    EXPECT_EQ(x, 0); // median of left (0, 0), above (-7, 1), above-right beyond the edge 0
    EXPECT_EQ(y, 0);
}

} // namespace
