#include <gtest/gtest.h>

#include "image/RgbImage.h"
#include "support/ImageTestSupport.h"

namespace {

CRgbImage MakeFilled(int width, int height, ColorRef color) {
    CRgbImage picture;
    picture.Create(width, height, false);
    picture.SetFillColor(color);
    picture.Clear(false);
    return picture;
}

// Three frames of 2 x 1 pixels with the frame number in every byte.
CRgbImage MakeAnimation() {
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::uint8_t i = 0; i < 3; ++i) {
        frames.push_back(std::vector<std::uint8_t>(6, static_cast<std::uint8_t>(10 * (i + 1))));
    }
    CRgbImage picture;
    picture.AssignFrames(2, 1, frames, {5, 7, 9});
    return picture;
}

TEST(RgbImage, CreateRefusesImpossibleSizes) {
    CRgbImage picture;
    EXPECT_TRUE(picture.Create(3, 2, true));
    EXPECT_EQ(picture.ByteSize(), 24u);
    EXPECT_EQ(picture.FrameCount(), 1);
    for (auto [width, height] : {std::pair{0, 5}, {5, -1}, {100000, 100000}}) {
        EXPECT_FALSE(picture.Create(width, height, false)) << width << "x" << height;
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(picture.ByteSize(), 0u);
    }
}

TEST(RgbImage, FramesSelectAndFallBackToFrameZero) {
    CRgbImage picture = MakeAnimation();
    ASSERT_EQ(picture.FrameCount(), 3);
    EXPECT_EQ(picture.Delay(2), 9);
    EXPECT_EQ(picture.Delay(3), -1);
    picture.SelectFrame(2);
    EXPECT_EQ(picture.Bits()[0], 30);
    for (int outside : {3, -1}) {
        picture.SelectFrame(2);
        picture.SelectFrame(outside);
        EXPECT_EQ(picture.CurrentFrame(), 0);
        EXPECT_EQ(picture.Bits()[0], 10);
    }
}

TEST(RgbImage, ClearFillsCurrentOrEveryFrame) {
    CRgbImage picture = MakeAnimation();
    picture.SetFillColor(MakeColorRef(1, 2, 3));
    picture.SelectFrame(1);
    picture.Clear(false);
    EXPECT_EQ(picture.FrameBits(1)[2], 3); // current frame written back to the store
    EXPECT_EQ(picture.FrameBits(2)[2], 30);
    picture.Clear(true);
    EXPECT_EQ(picture.FrameBits(2)[0], 1);

    CRgbImage withAlpha;
    withAlpha.Create(1, 1, true);
    withAlpha.SetFillColor(MakeColorRef(9, 8, 7));
    withAlpha.Clear(false);
    EXPECT_EQ(PixelBytes(withAlpha, 0, 0), (std::vector<int>{9, 8, 7, 255}));
}

TEST(RgbImage, CopyIsDeepAndEmptySourceEmpties) {
    CRgbImage source = MakeAnimation();
    CRgbImage copy;
    copy.Copy(source);
    source.Clear(true);
    EXPECT_EQ(copy.FrameCount(), 3);
    EXPECT_EQ(copy.FrameBits(2)[0], 30);
    EXPECT_EQ(copy.Delay(1), 7);
    copy.Copy(CRgbImage());
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.FrameCount(), 0);
}

TEST(RgbImage, ChannelConversions) {
    CRgbImage picture = MakeGradient(3, 2);
    const auto original = PixelBytes(picture, 2, 1);
    picture.AddAlpha();
    EXPECT_EQ(PixelBytes(picture, 2, 1), (std::vector<int>{original[0], original[1], original[2], 255}));
    picture.Bits()[3] = 77;
    CRgbImage grey;
    grey.AlphaAsGrey(picture);
    EXPECT_EQ(PixelBytes(grey, 0, 0), (std::vector<int>{77, 77, 77}));
    picture.SwapRedBlue();
    EXPECT_EQ(PixelBytes(picture, 2, 1)[0], original[2]);
    picture.DropAlpha();
    EXPECT_EQ(PixelBytes(picture, 2, 1), (std::vector<int>{original[2], original[1], original[0]}));
    picture.FlipRows();
    EXPECT_EQ(PixelBytes(picture, 2, 0), (std::vector<int>{original[2], original[1], original[0]}));
}

TEST(RgbImage, ExpandCanvasAddsTransparentBorder) {
    CRgbImage picture = MakeGradient(5, 5, true);
    const auto corner = PixelBytes(picture, 4, 4);
    picture.ExpandCanvas(0, 0, 1, 3, 0, 0, 0);
    ASSERT_EQ(picture.Width(), 8);
    ASSERT_EQ(picture.Height(), 6);
    EXPECT_EQ(PixelBytes(picture, 4, 4), corner);
    EXPECT_EQ(PixelBytes(picture, 7, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(PixelBytes(picture, 0, 5), (std::vector<int>{0, 0, 0, 0}));

    CRgbImage rgb = MakeGradient(2, 2);
    const auto origin = PixelBytes(rgb, 0, 0);
    rgb.ExpandCanvas(1, 2, 0, 0, 9, 8, 7);
    EXPECT_EQ(rgb.Width(), 4);
    EXPECT_EQ(PixelBytes(rgb, 2, 1), origin);
    EXPECT_EQ(PixelBytes(rgb, 0, 0), (std::vector<int>{9, 8, 7}));
}

TEST(RgbImage, ColorKeyThresholdIsTruncatedPercentOf255) {
    const ColorRef key = MakeColorRef(100, 150, 200);
    struct Case {
        ColorRef pixel;
        bool keyed;
    };
    const Case cases[] = {{MakeColorRef(100, 150, 200), true},  {MakeColorRef(112, 150, 200), true},
                          {MakeColorRef(88, 138, 212), true},   {MakeColorRef(113, 150, 200), false},
                          {MakeColorRef(100, 150, 187), false}, {MakeColorRef(100, 163, 200), false}};
    for (const Case& c : cases) {
        CRgbImage picture = MakeFilled(1, 1, c.pixel);
        picture.ColorKey(key, 5.0f);
        ASSERT_EQ(picture.Channels(), 4);
        const std::vector<int> expected =
            c.keyed ? std::vector<int>{0, 0, 0, 0}
                    : std::vector<int>{RedOf(c.pixel), GreenOf(c.pixel), BlueOf(c.pixel), 255};
        EXPECT_EQ(PixelBytes(picture, 0, 0), expected) << std::hex << c.pixel;
    }
}

TEST(RgbImage, AlphaFromWhiteAndBlackRenderings) {
    struct Case {
        ColorRef onWhite, onBlack;
        int alpha;
        ColorRef color;
    };
    const Case cases[] = {
        {MakeColorRef(255, 255, 255), MakeColorRef(0, 0, 0), 0, 0},                          // invisible
        {MakeColorRef(40, 50, 60), MakeColorRef(40, 50, 60), 255, MakeColorRef(40, 50, 60)}, // opaque
        {MakeColorRef(191, 128, 128), MakeColorRef(64, 0, 0), 128, MakeColorRef(127, 0, 0)}, // half red
        {MakeColorRef(10, 0, 0), MakeColorRef(20, 30, 40), 255, MakeColorRef(20, 30, 40)},   // white darker
    };
    for (const Case& c : cases) {
        CRgbImage color;
        CRgbImage alpha;
        MakeFilled(1, 1, c.onWhite).AlphaFromWhiteBlack(MakeFilled(1, 1, c.onBlack), color, alpha);
        EXPECT_EQ(PixelBytes(alpha, 0, 0), (std::vector<int>{c.alpha, c.alpha, c.alpha}));
        EXPECT_EQ(PixelAt(color, 0, 0), c.color);
    }
}

TEST(RgbImage, AlphaFromPairAndMaskOfColor) {
    CRgbImage color = MakeGradient(3, 1);
    CRgbImage alpha = MakeFilled(3, 1, MakeColorRef(200, 1, 1));
    CRgbImage combined;
    combined.AlphaFromPair(color, alpha);
    EXPECT_EQ(PixelBytes(combined, 1, 0)[3], 200);
    EXPECT_EQ(PixelAt(combined, 1, 0), PixelAt(color, 1, 0));

    CRgbImage mask;
    mask.MaskOfColor(color, PixelAt(color, 1, 0));
    EXPECT_EQ(PixelBytes(mask, 1, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(mask, 0, 0), (std::vector<int>{255, 255, 255}));
}

TEST(RgbImage, TextureSwapsRedAndBlueAndTakesAlphaFromRed) {
    CRgbImage picture = MakeFilled(1, 1, MakeColorRef(10, 20, 30));
    EXPECT_EQ(picture.TextureRGBA(0, false, 0), (std::vector<std::uint8_t>{30, 20, 10, 10}));
    EXPECT_EQ(picture.TextureRGBA(0, true, 180), (std::vector<std::uint8_t>{180, 180, 180, 10}));
    CRgbImage animation = MakeAnimation();
    EXPECT_EQ(animation.TextureRGBA(1, false, 0)[3], 20);
}

TEST(RgbImage, DrawIntoFitsWithoutEnlargingAndCentres) {
    CRgbImage target;
    target.Create(10, 6, false);
    MakeFilled(2, 2, MakeColorRef(255, 0, 0)).DrawInto(target, MakeColorRef(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 4, 2), MakeColorRef(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 5, 3), MakeColorRef(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 3, 2), MakeColorRef(0, 0, 255));
    EXPECT_EQ(PixelAt(target, 4, 4), MakeColorRef(0, 0, 255));

    MakeFilled(40, 12, MakeColorRef(0, 255, 0)).DrawInto(target, MakeColorRef(0, 0, 0));
    EXPECT_EQ(PixelAt(target, 0, 0), MakeColorRef(0, 0, 0)); // a 10 x 3 band in rows 1..3
    EXPECT_EQ(PixelAt(target, 0, 1), MakeColorRef(0, 255, 0));
    EXPECT_EQ(PixelAt(target, 9, 3), MakeColorRef(0, 255, 0));
    EXPECT_EQ(PixelAt(target, 9, 4), MakeColorRef(0, 0, 0));
}

} // namespace
