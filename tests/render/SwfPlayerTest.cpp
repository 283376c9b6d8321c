/*
 * Checks CSwfPlayer end to end: most tests build a small movie with CSwfTestMovie, write it into a
 * temporary folder, open it and draw frames into CRgbImage pictures whose pixels are compared with
 * expected colors. The last two tests compare against stored fixture renders by PSNR instead.
 * Every drawing goes through Draw, and the tests ask for frames in any order, so they also cover
 * seeking backwards and past the end. Movie sizes are given in pixels and shape coordinates in
 * twips, 20 to a pixel, so a 200-twip square covers 10 x 10 pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/SwfPlayer.h"
#include "render/SwfTestMovie.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

// Shape colors are written as 0xRRGGBBAA, the layout RectShapeBody expects; the ColorRef values
// are what PixelAt results are compared with.
constexpr std::uint32_t kRed = 0xFF0000FF; // RGBA
constexpr std::uint32_t kGreen = 0x00FF00FF;
constexpr ColorRef kRedRef = MakeColorRef(255, 0, 0);
constexpr ColorRef kGreenRef = MakeColorRef(0, 255, 0);
constexpr ColorRef kBlueRef = MakeColorRef(0, 0, 255);

std::string Fixture(const std::string& name) {
    // Stored fixtures are looked up under the directory named by VANTORIX_RENDER_FIXTURES.
    return std::string(VANTORIX_RENDER_FIXTURES) + "/" + name;
}

CRgbImage Draw(CSwfPlayer& player, int frame, int width, int height, bool withAlpha = false) {
    CRgbImage picture;
    // The picture's size decides the scale at which the stage is fitted; withAlpha asks for an
    // RGBA picture in which uncovered pixels stay transparent.
    picture.Create(width, height, withAlpha);
    // A failed draw is recorded, but the picture is still returned so the later pixel checks
    // report as well.
    EXPECT_TRUE(player.DrawFrame(frame, picture));
    return picture;
}

CSwfPlayer& Open(CSwfPlayer& player, const CTempFolder& folder, const CSwfTestMovie& movie,
                 bool compressed = false) {
    // Compressed and uncompressed movies get separate file names so both can exist in one folder;
    // a failed Open is recorded and the test carries on with the player as it is.
    EXPECT_TRUE(player.Open(movie.Write(folder.File(compressed ? "movie-c.swf" : "movie.swf"), compressed)));
    return player;
}

// A 40 x 20 pixel movie on blue with a 10 x 10 red square (character 1) that is placed, moved,
// removed and placed again, one change a frame.
CSwfTestMovie MovingSquareMovie() {
    // Traced in pixels: frame 0 covers columns and rows 0..9; frame 1 shifts it by 400 twips to
    // columns 20..29; frame 2 shows only blue; frame 3 places it again at 200, 200 twips, which is
    // columns and rows 10..19.
    CSwfTestMovie movie(40, 20);
    movie.Background(0, 0, 255).RectShape(1, 0, 0, 200, 200, kRed);
    movie.Place({.depth = 1, .characterId = 1}).ShowFrame();
    // With move set and no character id, the square already at depth 1 keeps its character and
    // only takes the new matrix.
    movie.Place({.depth = 1, .move = true, .tx = 400}).ShowFrame();
    movie.Remove(1).ShowFrame();
    movie.Place({.depth = 1, .characterId = 1, .tx = 200, .ty = 200}).ShowFrame();
    return movie;
}

TEST(SwfPlayerTest, ReadsUncompressedAndCompressedMoviesAlike) {
    CTempFolder folder;
    // Both encodings must give the same header values and the same first frame; 12 fps is
    // CSwfTestMovie's default and 4 is the number of ShowFrame tags.
    for (const bool compressed : {false, true}) {
        CSwfPlayer player;
        Open(player, folder, MovingSquareMovie(), compressed);
        EXPECT_EQ(player.Width(), 40);
        EXPECT_EQ(player.Height(), 20);
        EXPECT_FLOAT_EQ(player.FrameRate(), 12.0f);
        EXPECT_EQ(player.FrameCount(), 4);
        EXPECT_EQ(player.MovieBackgroundColor(), kBlueRef);
        EXPECT_EQ(PixelAt(Draw(player, 0, 40, 20), 5, 5), kRedRef) << compressed;
    }
}

TEST(SwfPlayerTest, FollowsTheDisplayListInAnyOrderOfFrames) {
    CTempFolder folder;
    CSwfPlayer player;
    Open(player, folder, MovingSquareMovie());
    struct SExpected {
        int frame;
        ColorRef atLeft, atRight, belowMiddle; // pixels (5, 5), (25, 5), (15, 15)
    };
    // Backwards and forwards, and past the end (the last frame stays).
    const std::vector<SExpected> order = {
        {2, kBlueRef, kBlueRef, kBlueRef}, {0, kRedRef, kBlueRef, kBlueRef},
        {3, kBlueRef, kBlueRef, kRedRef},  {1, kBlueRef, kRedRef, kBlueRef},
        {0, kRedRef, kBlueRef, kBlueRef},  {9, kBlueRef, kBlueRef, kRedRef}};
    // Each draw starts from whatever frame the player drew last, so the list jumps backwards,
    // forwards and to frame 9, which lies past the fourth frame and must look like frame 3.
    for (const SExpected& e : order) {
        const CRgbImage picture = Draw(player, e.frame, 40, 20);
        EXPECT_EQ(PixelAt(picture, 5, 5), e.atLeft) << "frame " << e.frame;
        EXPECT_EQ(PixelAt(picture, 25, 5), e.atRight) << "frame " << e.frame;
        EXPECT_EQ(PixelAt(picture, 15, 15), e.belowMiddle) << "frame " << e.frame;
    }
}

TEST(SwfPlayerTest, ShowAllFitsTheStageCentredWithTheBackgroundAround) {
    CTempFolder folder;
    CSwfTestMovie movie(40, 20);
    // The green rectangle covers the whole 800 x 400 twip stage, so green marks exactly where the
    // stage lands in the picture.
    movie.Background(0, 0, 255)
        .RectShape(1, 0, 0, 800, 400, kGreen)
        .Place({.depth = 1, .characterId = 1})
        .ShowFrame();
    CSwfPlayer player;
    Open(player, folder, movie);
    // Stage 40 x 20 into 40 x 40: the scale is min(40/40, 40/20) = 1, which leaves (40 - 20) / 2 =
    // 10 rows of background above and below.
    const CRgbImage tall = Draw(player, 0, 40, 40); // the stage fills rows 10..29
    EXPECT_EQ(PixelAt(tall, 20, 5), kBlueRef);
    EXPECT_EQ(PixelAt(tall, 20, 10), kGreenRef);
    EXPECT_EQ(PixelAt(tall, 20, 29), kGreenRef);
    EXPECT_EQ(PixelAt(tall, 20, 34), kBlueRef);
    // Into 100 x 20 the scale is min(2.5, 1) = 1, and the stage starts at column (100 - 40) / 2 =
    // 30.
    const CRgbImage wide = Draw(player, 0, 100, 20); // scale 1, columns 30..69
    EXPECT_EQ(PixelAt(wide, 29, 10), kBlueRef);
    EXPECT_EQ(PixelAt(wide, 30, 10), kGreenRef);
    EXPECT_EQ(PixelAt(wide, 69, 10), kGreenRef);
    EXPECT_EQ(PixelAt(wide, 70, 10), kBlueRef);
}

TEST(SwfPlayerTest, DrawsDepthsInOrderWithColorTransformsAndClipLayers) {
    CTempFolder folder;
    CSwfTestMovie movie(40, 20);
    // Character 1 is red over the whole stage and character 2 is green over its left 20 columns.
    movie.Background(0, 0, 255).RectShape(1, 0, 0, 800, 400, kRed).RectShape(2, 0, 0, 400, 400, kGreen);
    // Frame 0: green (depth 3) over red (depth 2). Frame 1: red at half alpha over green.
    movie.Place({.depth = 3, .characterId = 2}).Place({.depth = 2, .characterId = 1}).ShowFrame();
    // Frame 1 swaps the order: green goes to depth 1, under red, and red keeps its character while
    // taking alphaMultiply 128, which is 0.5 in 8.8 fixed point.
    movie.Remove(3)
        .Place({.depth = 1, .characterId = 2})
        .Place({.depth = 2, .move = true, .alphaMultiply = 128});
    movie.ShowFrame();
    // Frame 2: the green left half as a clip layer over depth 2 only: red shows on the left.
    movie.Remove(1)
        .Place({.depth = 1, .characterId = 2, .clipDepth = 2})
        .Place({.depth = 2, .move = true, .alphaMultiply = 256});
    // This ends frame 2: clipDepth 2 makes depth 1 a clip layer, so depth 2 shows only inside the
    // green left half, and alphaMultiply 256 makes red opaque again, so the right half falls back
    // to blue.
    movie.ShowFrame();
    CSwfPlayer player;
    Open(player, folder, movie);
    const CRgbImage first = Draw(player, 0, 40, 20);
    EXPECT_EQ(PixelAt(first, 10, 10), kGreenRef);
    EXPECT_EQ(PixelAt(first, 30, 10), kRedRef);
    const CRgbImage second = Draw(player, 1, 40, 20);
    // Half red over green gives red 255 x 0.5, about 128, and green 255 x (1 - 0.5), about 127,
    // with a tolerance of 2 for rounding.
    const std::vector<int> blend = PixelBytes(second, 10, 10); // half red over green
    EXPECT_NEAR(blend[0], 128, 2);
    EXPECT_NEAR(blend[1], 127, 2);
    EXPECT_EQ(blend[2], 0);
    // On the right only the blue background lies under the half red, so blue drops to about 127.
    EXPECT_NEAR(PixelBytes(second, 30, 10)[2], 127, 2); // half red over blue
    const CRgbImage clipped = Draw(player, 2, 40, 20);
    EXPECT_EQ(PixelAt(clipped, 10, 10), kRedRef);
    EXPECT_EQ(PixelAt(clipped, 30, 10), kBlueRef);
}

TEST(SwfPlayerTest, SpritesRunTheirOwnTimelineFromTheFrameTheyArePlacedIn) {
    CTempFolder folder;
    CSwfTestMovie movie(20, 10);
    // There is no Background tag here, and the test expects white where nothing is drawn, as the
    // right pixel of frame 0 shows.
    movie.RectShape(1, 0, 0, 200, 200, kRed).RectShape(2, 0, 0, 200, 200, kGreen);
    // Sprite 5 has two frames of its own: frame 0 places red at depth 1, and frame 1 switches that
    // depth to green with a move. Its tags use the same codes as Place and ShowFrame but are
    // framed directly, so they do not count towards the main movie's frames.
    movie.Sprite(
        5, 2,
        {CSwfTestMovie::Framed(26, CSwfTestMovie::PlaceBody({.depth = 1, .characterId = 1})),
         CSwfTestMovie::Framed(1, {}),
         CSwfTestMovie::Framed(26, CSwfTestMovie::PlaceBody({.depth = 1, .characterId = 2, .move = true})),
         CSwfTestMovie::Framed(1, {})});
    // One instance is placed in frame 0 on the left, and another in frame 1 on the right, shifted
    // 200 twips, that is 10 pixels; two frames with no changes follow.
    movie.Place({.depth = 1, .characterId = 5}).ShowFrame();
    movie.Place({.depth = 2, .characterId = 5, .tx = 200}).ShowFrame();
    movie.ShowFrame().ShowFrame();
    CSwfPlayer player;
    Open(player, folder, movie);
    // The left sprite came in frame 0, the right one in frame 1.
    const std::vector<std::pair<ColorRef, ColorRef>> expected = {{kRedRef, MakeColorRef(255, 255, 255)},
                                                                 {kGreenRef, kRedRef},
                                                                 {kRedRef, kGreenRef},
                                                                 {kGreenRef, kRedRef}};
    // Asked out of order, each instance must still run its two frames counted from the frame it
    // was placed in and then loop: main frame 2 puts the left one back at red and the right one at
    // green.
    for (int frame : {3, 0, 2, 1}) {
        const CRgbImage picture = Draw(player, frame, 20, 10);
        EXPECT_EQ(PixelAt(picture, 5, 5), expected[frame].first) << "frame " << frame;
        EXPECT_EQ(PixelAt(picture, 15, 5), expected[frame].second) << "frame " << frame;
    }
}

TEST(SwfPlayerTest, RgbaPicturesLeaveTheBackgroundTransparentAndTheBackgroundColorCanBeSet) {
    CTempFolder folder;
    CSwfPlayer player;
    Open(player, folder, MovingSquareMovie());
    // With alpha, the red square is opaque (alpha 255), while the uncovered stage at (30, 15) is
    // fully transparent instead of blue.
    const CRgbImage rgba = Draw(player, 0, 40, 20, true);
    EXPECT_EQ(PixelBytes(rgba, 5, 5), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(PixelBytes(rgba, 30, 15)[3], 0);
    // SetBackgroundColor overrides the movie's own background until ResetBackgroundColor brings
    // back the blue.
    player.SetBackgroundColor(MakeColorRef(255, 255, 255));
    EXPECT_EQ(PixelAt(Draw(player, 0, 40, 20), 30, 15), MakeColorRef(255, 255, 255));
    player.ResetBackgroundColor();
    EXPECT_EQ(PixelAt(Draw(player, 0, 40, 20), 30, 15), kBlueRef);
}

// "Read from background" measures a movie's transparency by drawing it on white and on black.
TEST(SwfPlayerTest, AlphaMeasuredFromWhiteAndBlackRenders) {
    CTempFolder folder;
    CSwfTestMovie movie(40, 20);
    // Character 2 spans 400..600 twips, columns 20..29, and is placed at half alpha, so (25, 5) is
    // half green, while (15, 15) lies on neither shape.
    movie.Background(0, 0, 255).RectShape(1, 0, 0, 200, 200, kRed).RectShape(2, 400, 0, 600, 200, kGreen);
    movie.Place({.depth = 1, .characterId = 1}).Place({.depth = 2, .characterId = 2, .alphaMultiply = 128});
    movie.ShowFrame();
    CSwfPlayer player;
    Open(player, folder, movie);
    // The chosen color replaces the movie's blue, which is why the stage background comes out with
    // alpha 0 rather than as opaque blue.
    player.SetBackgroundColor(MakeColorRef(255, 255, 255));
    const CRgbImage onWhite = Draw(player, 0, 40, 20);
    player.SetBackgroundColor(MakeColorRef(0, 0, 0));
    const CRgbImage onBlack = Draw(player, 0, 40, 20);
    CRgbImage color;
    CRgbImage alpha;
    onWhite.AlphaFromWhiteBlack(onBlack, color, alpha);
    EXPECT_EQ(PixelBytes(alpha, 5, 5)[0], 255); // opaque red
    EXPECT_EQ(PixelAt(color, 5, 5), kRedRef);
    EXPECT_NEAR(PixelBytes(alpha, 25, 5)[0], 128, 2); // half green
    EXPECT_NEAR(PixelBytes(color, 25, 5)[1], 255, 3);
    EXPECT_EQ(PixelBytes(alpha, 15, 15)[0], 0); // the stage's background
}

TEST(SwfPlayerTest, TellsOnceWhatItLeavesOut) {
    CTempFolder folder;
    CSwfPlayer plain;
    Open(plain, folder, MovingSquareMovie());
    // A movie with nothing unsupported must give an empty notice, even after a frame has been
    // drawn.
    Draw(plain, 3, 40, 20);
    EXPECT_EQ(plain.LeftOutNotice(), "");
    CSwfTestMovie movie = MovingSquareMovie();
    // The three tags and a fifth ShowFrame come after the moving square's frames; the notice names
    // scripts and text but not FileAttributes, and it is checked straight after Open, with no
    // frame drawn.
    movie.Tag(12, {0})
        .Tag(11, {1, 0})
        .Tag(69, {0, 0, 0, 0})
        .ShowFrame(); // DoAction, DefineText, FileAttributes
    CSwfPlayer player;
    Open(player, folder, movie);
    EXPECT_EQ(player.LeftOutNotice(),
              "Parts of the SWF movie cannot be shown and are left out: scripts, text.");
}

// Movies written by FreeHEP's Java2D-to-SWF writer against the same drawing rendered by Java2D
// with antialiasing: edges may differ by a pixel's antialiasing and strokes by half a pixel.
TEST(SwfPlayerTest, FreehepMoviesLookLikeTheirJava2dDrawing) {
    for (const char* scene : {"freehep-shapes", "freehep-gradient", "freehep-image", "freehep-transformed",
                              "freehep-stage-640x480"}) {
        CSwfPlayer player;
        ASSERT_TRUE(player.Open(Fixture(std::string(scene) + ".swf"))) << scene;
        CRgbImage reference;
        ASSERT_TRUE(reference.Load(Fixture(std::string(scene) + ".png")));
        // Each scene is drawn at its reference picture's own size, and no scene may leave anything
        // out.
        EXPECT_GT(PicturePsnr(reference, Draw(player, 0, reference.Width(), reference.Height())), 40.0)
            << scene;
        EXPECT_EQ(player.LeftOutNotice(), "") << scene;
    }
}

// An ffmpeg-made Sorenson Spark movie: the frames equal ffmpeg's own decoding, whichever order
// they are asked in.
TEST(SwfPlayerTest, FfmpegVideoMoviesPlayInAnyOrder) {
    CSwfPlayer player;
    ASSERT_TRUE(player.Open(Fixture("ffmpeg-testsrc.swf")));
    EXPECT_EQ(player.FrameCount(), 12);
    CRgbImage reference;
    ASSERT_TRUE(reference.Load(Fixture("ffmpeg-testsrc-7.png")));
    // Frame 7 is drawn first and kept; after frame 11 and a jump back to frame 2, frame 7 must
    // come out again nearly identical, at over 60 dB.
    const CRgbImage sequential = Draw(player, 7, 96, 72);
    EXPECT_GT(PicturePsnr(reference, sequential), 45.0);
    const CRgbImage last = Draw(player, 11, 96, 72);
    Draw(player, 2, 96, 72);
    EXPECT_GT(PicturePsnr(sequential, Draw(player, 7, 96, 72)), 60.0); // backwards, then forwards again
    EXPECT_GT(PicturePsnr(last, Draw(player, 40, 96, 72)), 60.0);      // past the end: the last frame
    // Frame 40 lies past the 12 frames and must equal frame 11; checking that frames 7 and 11
    // differ keeps the earlier comparisons from passing on identical frames.
    EXPECT_LT(PicturePsnr(sequential, last), 40.0);
}

} // namespace
