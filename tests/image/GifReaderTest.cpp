/*
 * Tests the GIF reader on files written by WriteGif: compositing of frames with their disposal
 * modes and transparent index, per-frame delays, loading the first frame only, fitting into a box,
 * interlaced row order, and frames placed on screens far larger than themselves. Transparent or
 * uncovered pixels read as (0, 0, 0) and opaque black as (1, 0, 0), so the two stay apart in plain
 * RGB. WrittenAndRead calls ReadGif directly and returns packed RGB frames, and FitOfWholeScreen
 * rebuilds, from a whole unfitted frame, the fit the reader must produce.
 */
#include <gtest/gtest.h>

#include "base/Checksum.h"
#include "image/BicubicResampler.h"
#include "image/GifReader.h"
#include "image/RgbImage.h"
#include "support/FileContents.h"
#include "support/ImageTestSupport.h"

namespace {

const ColorRef kRed = MakeColorRef(255, 0, 0), kGreen = MakeColorRef(0, 255, 0),
               kBlue = MakeColorRef(0, 0, 255);
// kClear is what transparent or uncovered pixels hold; palette index 0 is read as kBlack.
const ColorRef kClear = MakeColorRef(0, 0, 0), kBlack = MakeColorRef(1, 0, 0);

// Four frames on a 4 x 2 screen: frame 1 has a transparent index 3 and is cleared to background
// afterwards, frame 2 is undone after it is shown, and the last frame sets no delay.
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
    // The last frame sets no delay and reports -1.
    const int delays[] = {10, 20, 30, -1};
    for (int f = 0; f < 4; ++f) {
        picture.SelectFrame(f);
        EXPECT_EQ(picture.Delay(f), delays[f]);
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(PixelAt(picture, p % 4, p / 4), expected[f][p]) << "frame " << f << " pixel " << p;
        }
    }
    // An index past the last frame must not fail; pixel (2, 0) is red in every frame except frame
    // 1.
    picture.SelectFrame(10);
    EXPECT_EQ(PixelAt(picture, 2, 0), kRed);
}

TEST(GifReader, FirstFrameOnlyAndFitting) {
    CTempFolder folder;
    const std::string path = folder.File("anim.gif");
    ASSERT_TRUE(WriteGif(path, 4, 2, DisposalScenario()));
    CRgbImage single;
    // With the third argument false only the first frame is kept.
    ASSERT_TRUE(single.Load(path, -1, -1, false));
    EXPECT_EQ(single.FrameCount(), 1);
    EXPECT_EQ(PixelAt(single, 1, 0), kRed);

    CRgbImage fitted;
    // The 4 x 2 screen fits the 2 x 2 box as 2 x 1, and every frame is kept.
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
    // interlaced is set after the aggregate initialisation.
    GifFrame frame{0, 0, 1, 9, stored};
    frame.interlaced = true;
    ASSERT_TRUE(WriteGif(path, 1, 9, {frame}));
    CRgbImage picture;
    ASSERT_TRUE(picture.Load(path));
    // Maps each index to the colour it is read as; index 0 is opaque black.
    const ColorRef byIndex[] = {kBlack, kRed, kGreen, kBlue};
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(PixelAt(picture, 0, y), byIndex[y % 4]) << "row " << y;
    }
}

std::vector<GifPixelType> Filled(std::size_t count, GifPixelType index) {
    return std::vector<GifPixelType>(count, index);
}

// Writes the frames as a GIF and reads it back with the request.
SDecodedPicture WrittenAndRead(int width, int height, const std::vector<GifFrame>& frames,
                               const SLoadRequest& request) {
    // The folder is removed on return, but the file's bytes were read before that.
    CTempFolder folder;
    const std::string path = folder.File("screen.gif");
    SDecodedPicture picture;
    EXPECT_TRUE(WriteGif(path, width, height, frames));
    EXPECT_TRUE(ReadGif(ReadFileBytes(path), request, picture));
    return picture;
}

// The reference fit of an unfitted frame: the whole screen as RGBA (clear (0, 0, 0) transparent,
// (1, 0, 0) opaque black), resampled, and stored like the reader stores frames.
std::vector<std::uint8_t> FitOfWholeScreen(const std::vector<std::uint8_t>& rgb, int width, int height,
                                           int newWidth, int newHeight) {
    // Clear pixels get alpha 0, and (1, 0, 0) turns back into a true black that stays opaque.
    std::vector<std::uint8_t> rgba;
    for (std::size_t p = 0; p < rgb.size(); p += 3) {
        const bool clear = rgb[p] == 0 && rgb[p + 1] == 0 && rgb[p + 2] == 0;
        const bool black = rgb[p] == 1 && rgb[p + 1] == 0 && rgb[p + 2] == 0;
        rgba.insert(rgba.end(), {black ? std::uint8_t{0} : rgb[p], rgb[p + 1], rgb[p + 2],
                                 clear ? std::uint8_t{0} : std::uint8_t{255}});
    }
    const std::vector<std::uint8_t> fitted =
        ResampleBicubic(SPixelView{rgba.data(), width, height, 4}, newWidth, newHeight);
    std::vector<std::uint8_t> stored;
    for (std::size_t p = 0; p < fitted.size(); p += 4) {
        // Any nonzero alpha after resampling counts as opaque: (0, 0, 0, 128) is stored as (1, 0,
        // 0) and (5, 6, 7, 0) as (0, 0, 0).
        const bool opaque = fitted[p + 3] != 0;
        const bool black = fitted[p] == 0 && fitted[p + 1] == 0 && fitted[p + 2] == 0;
        stored.insert(stored.end(),
                      {opaque ? (black ? std::uint8_t{1} : fitted[p]) : std::uint8_t{0},
                       opaque ? fitted[p + 1] : std::uint8_t{0}, opaque ? fitted[p + 2] : std::uint8_t{0}});
    }
    return stored;
}

// Frames far apart on a screen many times their size: the reader holds only the parts frames were
// placed on, which must not show. Unfitted, every pixel is the composition; fitted, every frame is
// the fit of its whole screen.
TEST(GifReader, FramesScatteredOverALargeScreen) {
    constexpr int kWidth = 200;
    constexpr int kHeight = 90;
    const std::vector<GifFrame> frames = {
        {100, 70, 54, 20, Filled(1080, 1), true, DISPOSE_DO_NOT},
        {2, 3, 40, 2, Filled(80, 2), true, DISPOSE_PREVIOUS},
        {60, 30, 40, 60, Filled(2400, 3), true, DISPOSE_BACKGROUND}, // beside red, to the bottom edge
        {195, 85, 10, 10, Filled(100, 0), false},                    // mostly off the screen
    };
    struct SPatch {
        int left, top, width, height;
        ColorRef color;
    };
    const SPatch red{100, 70, 54, 20, kRed}, green{2, 3, 40, 2, kGreen}, blue{60, 30, 40, 60, kBlue},
        black{195, 85, 5, 5, kBlack};
    // Green is gone from frame 2 because frame 1 is undone, and blue from frame 3 because frame 2
    // is cleared to background.
    const std::vector<std::vector<SPatch>> expected = {{red}, {red, green}, {red, blue}, {red, black}};

    const SDecodedPicture whole = WrittenAndRead(kWidth, kHeight, frames, SLoadRequest{});
    ASSERT_EQ(whole.frames.size(), expected.size());
    for (std::size_t f = 0; f < expected.size(); ++f) {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Pixels no patch covers stay clear, and a later patch wins over an earlier one.
                ColorRef color = kClear;
                for (const SPatch& patch : expected[f]) {
                    const bool inside = x >= patch.left && x < patch.left + patch.width && y >= patch.top &&
                                        y < patch.top + patch.height;
                    color = inside ? patch.color : color;
                }
                const std::uint8_t* pixel = whole.frames[f].data() + (y * kWidth + x) * 3;
                // Mismatches are counted rather than reported one by one, which keeps failures
                // short on 18,000 pixels.
                wrong += MakeColorRef(pixel[0], pixel[1], pixel[2]) != color;
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << f;
    }
    for (const SLoadRequest& request :
         {SLoadRequest{64, 48, true, false}, SLoadRequest{500, 500, true, true}}) {
        const SDecodedPicture fitted = WrittenAndRead(kWidth, kHeight, frames, request);
        ASSERT_EQ(fitted.frames.size(), expected.size());
        for (std::size_t f = 0; f < expected.size(); ++f) {
            EXPECT_EQ(fitted.frames[f],
                      FitOfWholeScreen(whole.frames[f], kWidth, kHeight, fitted.width, fitted.height))
                << "box " << request.maxWidth << " frame " << f;
        }
    }
}

// A file of 3 KB declaring a screen of 65,535 x 1,000 pixels (within the picture limit) and drawing
// two strips on it. The checksums are those of the fit of the whole screen, made in full.
TEST(GifReader, HugeScreenFitsLikeItsWholeScreen) {
    std::vector<GifPixelType> bands(600 * 1000);
    for (std::size_t p = 0; p < bands.size(); ++p) {
        // p / 600 is the row, so rows 0 to 333 use index 1, 334 to 667 index 2 and 668 to 999
        // index 3.
        bands[p] = static_cast<GifPixelType>(1 + p / 600 / 334); // red, green and blue bands
    }
    // The second frame ends exactly at the right edge, since 65235 + 300 = 65535.
    const std::vector<GifFrame> frames = {
        {30000, 0, 600, 1000, bands, true, DISPOSE_BACKGROUND},
        {65235, 0, 300, 1000, Filled(300 * 1000, 2), true, DISPOSE_DO_NOT},
    };
    struct Case {
        SLoadRequest request;
        int width, height;
        std::vector<std::uint64_t> checksums;
    };
    // 65535 x 1000 into 256 x 256 gives 256 x 3; with the third request field false only the first
    // frame is returned, so there is a single checksum.
    const Case cases[] = {
        {{256, 256, true, false}, 256, 3, {4542516204098341785u, 16383476046213825747u}},
        {{64, 48, false, true}, 64, 1, {473476714832757803u}},
    };
    for (const Case& c : cases) {
        const SDecodedPicture fitted = WrittenAndRead(65535, 1000, frames, c.request);
        EXPECT_EQ(fitted.width, c.width);
        EXPECT_EQ(fitted.height, c.height);
        ASSERT_EQ(fitted.frames.size(), c.checksums.size());
        for (std::size_t f = 0; f < c.checksums.size(); ++f) {
            // The checksums are exact, so any change in how frames are fitted changes them.
            EXPECT_EQ(Fnv1a(fitted.frames[f]), c.checksums[f])
                << "box " << c.request.maxWidth << " frame " << f;
        }
    }
}

} // namespace
