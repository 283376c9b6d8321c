#include <gtest/gtest.h>

#include "image/RgbImage.h"
#include "support/ImageTestSupport.h"

namespace {

const ColorRef kRed = MakeColorRef(255, 0, 0), kGreen = MakeColorRef(0, 255, 0),
               kBlue = MakeColorRef(0, 0, 255);
const ColorRef kClear = MakeColorRef(0, 0, 0), kBlack = MakeColorRef(1, 0, 0);

std::vector<GifFrame> DisposalScenario() {
    return {
        {0, 0, 4, 2, {0, 1, 1, 1, 1, 1, 1, 1}, true, DISPOSE_DO_NOT, 10},
        {1, 0, 2, 1, {3, 2}, true, DISPOSE_BACKGROUND, 20, 3},
        {0, 1, 1, 1, {3}, true, DISPOSE_PREVIOUS, 30},
        {3, 1, 1, 1, {2}, false},
    };
}

TEST(GifReader, FramesAreCompositedLikeABrowser) {
    CTempFolder folder;
    const std::string path = folder.File("anim.gif");
    ASSERT_TRUE(WriteGif(path, 4, 2, DisposalScenario()));
    CRgbImage picture;
    ASSERT_TRUE(picture.Load(path));
    ASSERT_EQ(picture.FrameCount(), 4);
    ASSERT_EQ(picture.Width(), 4);
    ASSERT_EQ(picture.Height(), 2);
    const std::vector<std::vector<ColorRef>> expected = {
        {kBlack, kRed, kRed, kRed, kRed, kRed, kRed, kRed},       // opaque black kept apart from clear
        {kBlack, kRed, kGreen, kRed, kRed, kRed, kRed, kRed},     // transparent index shows frame 0
        {kBlack, kClear, kClear, kRed, kBlue, kRed, kRed, kRed},  // frame 1's area was cleared
        {kBlack, kClear, kClear, kRed, kRed, kRed, kRed, kGreen}, // frame 2 was undone
    };
    const int delays[] = {10, 20, 30, -1};
    for (int f = 0; f < 4; ++f) {
        picture.SelectFrame(f);
        EXPECT_EQ(picture.Delay(f), delays[f]);
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(PixelAt(picture, p % 4, p / 4), expected[f][p]) << "frame " << f << " pixel " << p;
        }
    }
    picture.SelectFrame(10);
    EXPECT_EQ(PixelAt(picture, 2, 0), kRed);
}

TEST(GifReader, FirstFrameOnlyAndFitting) {
    CTempFolder folder;
    const std::string path = folder.File("anim.gif");
    ASSERT_TRUE(WriteGif(path, 4, 2, DisposalScenario()));
    CRgbImage single;
    ASSERT_TRUE(single.Load(path, -1, -1, false));
    EXPECT_EQ(single.FrameCount(), 1);
    EXPECT_EQ(PixelAt(single, 1, 0), kRed);

    CRgbImage fitted;
    ASSERT_TRUE(fitted.Load(path, 2, 2));
    EXPECT_EQ(fitted.FrameCount(), 4);
    EXPECT_EQ(fitted.Width(), 2);
    EXPECT_EQ(fitted.Height(), 1);
}

TEST(GifReader, InterlacedRowsLandInPlace) {
    CTempFolder folder;
    const std::string path = folder.File("interlaced.gif");
    // Rows 0..8 hold index y % 4; stored in the four-pass order 0,8 | 4 | 2,6 | 1,3,5,7.
    std::vector<GifPixelType> stored;
    for (int y : {0, 8, 4, 2, 6, 1, 3, 5, 7}) {
        stored.push_back(static_cast<GifPixelType>(y % 4));
    }
    GifFrame frame{0, 0, 1, 9, stored};
    frame.interlaced = true;
    ASSERT_TRUE(WriteGif(path, 1, 9, {frame}));
    CRgbImage picture;
    ASSERT_TRUE(picture.Load(path));
    const ColorRef byIndex[] = {kBlack, kRed, kGreen, kBlue};
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(PixelAt(picture, 0, y), byIndex[y % 4]) << "row " << y;
    }
}

} // namespace
