#include "image/StraightAlpha.h"
#include "image/RgbImage.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using SPixel = std::array<std::uint8_t, 4>;

// The pixel turned alone and within a picture, whose loop passes over the pixels that stay as
// they are: both ways must agree.
SPixel Straight(SPixel pixel) {
    CRgbImage picture;
    EXPECT_TRUE(picture.Create(1, 1, true));
    std::memcpy(picture.Bits(), pixel.data(), pixel.size());
    PremultipliedToStraight(picture);
    PremultipliedPixelToStraight(pixel.data());
    EXPECT_EQ(std::memcmp(picture.Bits(), pixel.data(), pixel.size()), 0);
    return pixel;
}

// A straight color laid over black with its alpha, rounded: what a reader shows.
int OverBlack(int color, int alpha) {
    return static_cast<int>(std::lround(color * alpha / 255.0));
}

TEST(StraightAlphaTest, NamedPixels) {
    const struct {
        const char* name;
        SPixel premultiplied;
        SPixel straight;
    } cases[] = {
        {"empty", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"opaque", {200, 100, 25, 255}, {200, 100, 25, 255}},
        {"half covered", {128, 64, 0, 128}, {255, 128, 0, 128}},
        {"faintest coverage", {1, 0, 0, 1}, {255, 0, 0, 1}},
        {"light without coverage", {200, 100, 0, 0}, {255, 128, 0, 200}},
        {"light beyond coverage", {240, 60, 30, 120}, {255, 64, 32, 240}},
        {"coverage without light", {0, 0, 0, 77}, {0, 0, 0, 77}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Straight(c.premultiplied), c.straight) << c.name;
    }
}

// Every color within its coverage comes back within rounding when laid over black again, however
// small the coverage: the division is done with care, not truncated.
TEST(StraightAlphaTest, EveryCoveredColorSurvivesTheRoundTrip) {
    for (int alpha = 1; alpha < 256; ++alpha) {
        for (int color = 0; color <= alpha; ++color) {
            const SPixel straight =
                Straight({static_cast<std::uint8_t>(color), 0, 0, static_cast<std::uint8_t>(alpha)});
            ASSERT_EQ(straight[3], alpha);
            ASSERT_EQ(OverBlack(straight[0], alpha), color) << "colour " << color << " alpha " << alpha;
        }
    }
}

// Light beyond the coverage is kept whole over black.
TEST(StraightAlphaTest, LightBeyondCoverageIsKeptOverBlack) {
    for (int coverage = 0; coverage < 256; coverage += 17) {
        for (int light = coverage; light < 256; light += 5) {
            const SPixel premultiplied = {
                static_cast<std::uint8_t>(light), static_cast<std::uint8_t>(light / 2),
                static_cast<std::uint8_t>(light / 3), static_cast<std::uint8_t>(coverage)};
            const SPixel straight = Straight(premultiplied);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(OverBlack(straight[channel], straight[3]), premultiplied[channel], 1)
                    << "light " << light << " coverage " << coverage;
            }
        }
    }
}

TEST(StraightAlphaTest, PicturesWithoutAlphaAreLeftAlone) {
    CRgbImage rgb;
    ASSERT_TRUE(rgb.Create(2, 1, false));
    rgb.Bits()[0] = 90;
    PremultipliedToStraight(rgb);
    EXPECT_EQ(rgb.Bits()[0], 90);
    CRgbImage empty;
    PremultipliedToStraight(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

// Bands of rows turned one at a time give the whole picture's bytes, and rows outside the band
// (or the picture) are not touched.
TEST(StraightAlphaTest, RowsAreTurnedBandByBand) {
    CRgbImage whole;
    ASSERT_TRUE(whole.Create(3, 5, true));
    for (int i = 0; i < 3 * 5 * 4; ++i) {
        whole.Bits()[i] = static_cast<std::uint8_t>(i * 37 % 256);
    }
    CRgbImage banded;
    banded.Copy(whole);
    PremultipliedToStraight(whole);
    PremultipliedRowsToStraight(banded, 1, 3);
    EXPECT_NE(std::memcmp(banded.Bits(), whole.Bits(), 3 * 4), 0); // row 0 as it was
    PremultipliedRowsToStraight(banded, -2, 1);
    PremultipliedRowsToStraight(banded, 3, 9);
    EXPECT_EQ(std::memcmp(banded.Bits(), whole.Bits(), 3 * 5 * 4), 0);
}

} // namespace
