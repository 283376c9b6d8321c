#include <gtest/gtest.h>

#include <algorithm>

#include "image/RgbImage.h"
#include "support/ImageTestSupport.h"

namespace {

CRgbImage MakeCheckerboard(int width, int height) {
    CRgbImage picture;
    picture.Create(width, height, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::fill_n(picture.Bits() + (y * width + x) * 3, 3, (x + y) % 2 == 0 ? 255 : 0);
        }
    }
    return picture;
}

std::pair<int, int> ByteRange(const CRgbImage& picture) {
    const auto [low, high] = std::minmax_element(picture.Bits(), picture.Bits() + picture.ByteSize());
    return {*low, *high};
}

TEST(Resize, SizesFollowAspectAndEnlargeRules) {
    struct Case {
        int width, height, newWidth, newHeight;
        bool allowEnlarge, keepAspect, result;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {300, 200, 100, 100, false, true, true, 100, 67},   // keep aspect, limited by width
        {200, 300, 100, 100, false, true, true, 67, 100},   // limited by height
        {300, 200, 600, 600, false, true, false, 300, 200}, // would enlarge: refused, unchanged
        {300, 200, 600, 600, true, true, true, 600, 400},
        {300, 200, 500, 100, false, false, true, 300, 100}, // clamped to the current size
        {300, 200, 500, 100, true, false, true, 500, 100},
        {300, 200, 300, 200, false, false, true, 300, 200}, // unchanged
        {1000, 1, 10, 10, false, true, true, 10, 1},        // never below one pixel
        {30, 20, 0, 10, true, false, false, 30, 20},
    };
    for (const Case& c : cases) {
        CRgbImage picture = MakeGradient(c.width, c.height);
        EXPECT_EQ(picture.Resize(c.newWidth, c.newHeight, c.allowEnlarge, c.keepAspect), c.result)
            << c.width << "x" << c.height << " -> " << c.newWidth << "x" << c.newHeight;
        EXPECT_EQ(picture.Width(), c.expectWidth);
        EXPECT_EQ(picture.Height(), c.expectHeight);
        EXPECT_EQ(picture.ByteSize(), static_cast<std::size_t>(c.expectWidth * c.expectHeight * 3));
    }
}

TEST(Resize, FlatPicturesStayFlat) {
    for (bool withAlpha : {false, true}) {
        for (auto [width, height] : {std::pair{7, 5}, {160, 90}}) {
            CRgbImage picture;
            picture.Create(40, 30, withAlpha);
            picture.SetFillColor(MakeColorRef(255, 255, 255));
            picture.Clear(false);
            ASSERT_TRUE(picture.Resize(width, height, true, false));
            EXPECT_EQ(ByteRange(picture), std::pair(255, 255)) << width << "x" << height;
            picture.SetFillColor(MakeColorRef(90, 20, 200));
            picture.Clear(false);
            ASSERT_TRUE(picture.Resize(13, 11, true, false));
            EXPECT_EQ(PixelAt(picture, 0, 0), MakeColorRef(90, 20, 200));
            EXPECT_EQ(PixelAt(picture, 12, 10), MakeColorRef(90, 20, 200));
        }
    }
}

TEST(Resize, ShrinkingFineDetailAveragesInsteadOfAliasing) {
    for (auto [width, height] : {std::pair{50, 50}, {37, 23}, {16, 16}}) {
        CRgbImage picture = MakeCheckerboard(200, 200);
        ASSERT_TRUE(picture.Resize(width, height, false, false));
        const auto [low, high] = ByteRange(picture);
        EXPECT_GE(low, 110) << width << "x" << height;
        EXPECT_LE(high, 145) << width << "x" << height;
    }
}

TEST(Resize, TransparentPixelsLendNoColor) {
    CRgbImage picture;
    picture.Create(8, 8, true);
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            std::uint8_t* p = picture.Bits() + (y * 8 + x) * 4;
            p[0] = 255; // opaque red on the right, transparent black on the left
            p[3] = 255;
        }
    }
    ASSERT_TRUE(picture.Resize(4, 4, false, false));
    for (int x = 0; x < 4; ++x) {
        const auto pixel = PixelBytes(picture, x, 1);
        if (pixel[3] > 0) {
            EXPECT_EQ(pixel[0], 255) << "column " << x;
        }
    }
    EXPECT_EQ(PixelBytes(picture, 3, 1)[3], 255);
    EXPECT_EQ(PixelBytes(picture, 0, 1)[3], 0);
}

TEST(Resize, EnlargingKeepsGradientOrder) {
    CRgbImage picture = MakeGradient(4, 1);
    ASSERT_TRUE(picture.Resize(16, 1, true, false));
    EXPECT_EQ(PixelBytes(picture, 0, 0)[0], 0);
    EXPECT_EQ(PixelBytes(picture, 15, 0)[0], 255);
    for (int x = 1; x < 16; ++x) {
        EXPECT_GE(PixelBytes(picture, x, 0)[0], PixelBytes(picture, x - 1, 0)[0]);
    }
}

} // namespace
