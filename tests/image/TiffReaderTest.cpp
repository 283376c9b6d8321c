#include <gtest/gtest.h>

#include "image/RgbImage.h"
#include "support/ImageTestSupport.h"

namespace {

TEST(TiffReader, PagesBecomeFrames) {
    CTempFolder folder;
    const std::string path = folder.File("pages.tif");
    const std::vector<ColorRef> pages = {MakeColorRef(10, 20, 30), MakeColorRef(40, 50, 60),
                                         MakeColorRef(70, 80, 90)};
    ASSERT_TRUE(WriteTiff(path, 9, 5, pages));
    CRgbImage all;
    ASSERT_TRUE(all.Load(path));
    ASSERT_EQ(all.FrameCount(), 3);
    for (int page = 0; page < 3; ++page) {
        all.SelectFrame(page);
        EXPECT_EQ(PixelAt(all, 0, 4), pages[page]);
        EXPECT_EQ(BlueOf(PixelAt(all, 1, 0)), BlueOf(pages[page]) ^ 1);
    }
    CRgbImage first;
    ASSERT_TRUE(first.Load(path, 3, 3, false));
    EXPECT_EQ(first.FrameCount(), 1);
    EXPECT_EQ(first.Width(), 3);
    EXPECT_EQ(first.Height(), 1);
}

TEST(TiffReader, MemoryCheckRefusesLargeMultiFramePictures) {
    CTempFolder folder;
    const std::string big = folder.File("big.tiff");
    const std::string half = folder.File("half.tiff");
    ASSERT_TRUE(WriteTiff(big, 4000, 3000, {0, 0, 0}));
    ASSERT_TRUE(WriteTiff(half, 2000, 1500, {0, 0, 0}));

    CRgbImage picture;
    const SIoResult refused = picture.Load(big);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(refused.message,
              "The picture is too big for editting.\nMemory required to edit this picture is "
              "108!\nYou can increase the maximum limit of memory for editing picture in "
              "View-Prefference menu");

    const SIoResult firstPage = picture.Load(big, -1, -1, false);
    ASSERT_TRUE(firstPage);
    EXPECT_EQ(firstPage.message, "");
    EXPECT_EQ(picture.Width(), 4000);
    EXPECT_EQ(picture.FrameCount(), 1);

    ASSERT_TRUE(picture.Load(half));                                // 27 megabytes
    const SIoResult enlarged = picture.Load(half, 4000, 4000, true, true); // enlarged to 4000 x 3000
    EXPECT_FALSE(enlarged);
    EXPECT_EQ(enlarged.message,
              "The picture is too big for editting. Memory required to edit this picture is "
              "108! You can increase the maximum limit of memory for editing picture in "
              "View-Prefference menu");
}

} // namespace
