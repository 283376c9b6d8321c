/*
 * Tests what CGLRenderer draws by reading frames back as RGBA pixels, rows bottom-up. The fixture
 * owns a project and rebuilds the simulation, media sources and renderer from it on each Renderer
 * call, so a test first changes the project and then builds the renderer. Frame sizes the view and
 * returns what the renderer shows at that size. The cases cover the clear colour chosen from the
 * background settings, stretching in publishing against aspect fitting in the preview, exact
 * background coverage, the transparency checkerboard, the zoomed stage border, and the source area
 * drawn at the effect's offset and scale.
 */
#include "render/GLRenderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "engine/ParticleEffect.h"
#include "engine/Simulation.h"
#include "render/MediaSources.h"
#include "render/RenderTestSupport.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

using Rgba = std::vector<int>;

const Rgba kClear = {0, 0, 0, 0};
const Rgba kBlack = {0, 0, 0, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kYellow = {255, 255, 0, 255};

class GLRendererTest : public HeadlessGlTest {
protected:
    // A renderer for the current project, its media loaded unless asked otherwise.
    CGLRenderer& Renderer(bool publish, bool load = true) {
        // The old renderer goes first, before the simulation and media it was built from are
        // replaced.
        renderer_.reset();
        simulation_ = std::make_unique<CSimulation>(*project_);
        media_ = std::make_unique<CMediaSources>(*project_);
        renderer_ = std::make_unique<CGLRenderer>(*project_, *simulation_, *media_, publish);
        renderer_->InitializeContext();
        // With load false, LoadMedia is left to the test, as the test of drawing before loading
        // needs.
        if (load) {
            renderer_->LoadMedia();
        }
        return *renderer_;
    }
    CRgbImage Frame(int width, int height) {
        // UseView belongs to the base fixture; the view size set here is the size ReadBack
        // returns.
        UseView(width, height);
        CRgbImage picture;
        EXPECT_TRUE(renderer_->ReadBack(width, height, picture));
        return picture;
    }
    void UseBackgroundPicture(const CRgbImage& picture) {
        // The picture is saved as a BMP in the temporary folder, and the project is pointed at
        // that file.
        ASSERT_TRUE(picture.SaveBmp(folder_.File("background.bmp")));
        project_->SetUseBackgroundImage(true);
        ASSERT_TRUE(project_->SetBackgroundPath(folder_.File("background.bmp")));
    }

    CTempFolder folder_;
    // The default stage is 20 x 20. A test that needs another size replaces project_ before it
    // calls Renderer.
    std::unique_ptr<CEffectProject> project_ = MakeProject(20, 20);
    std::unique_ptr<CSimulation> simulation_;
    std::unique_ptr<CMediaSources> media_;
    std::unique_ptr<CGLRenderer> renderer_;
};

TEST_F(GLRendererTest, ReadBackOfATwoByTwoOutputIsSixteenBytesBottomRowFirst) {
    project_ = MakeProject(10, 10);
    UseBackgroundPicture(TwoBandPicture(10, 10, MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 255)));
    Renderer(true).PreparePublishing(PublishBackground::Workspace);
    const CRgbImage frame = Frame(2, 2);
    ASSERT_EQ(frame.ByteSize(), 16u);
    const std::vector<int> bytes(frame.Bits(), frame.Bits() + 16);
    // The bottom output row comes first: two blue pixels from the picture's lower band, then two
    // red from its upper band, each four bytes with alpha 255.
    EXPECT_EQ(bytes, (std::vector<int>{0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
}

TEST_F(GLRendererTest, ClearColorFollowsTheBackgroundSettings) {
    project_->SetFlatBackgroundColor(MakeColorRef(10, 20, 30));
    project_->EditPublish([&](CPublishSettings& publish) { publish.SetFlatColor(MakeColorRef(40, 50, 60)); });
    const Rgba flat = {10, 20, 30, 255};
    const Rgba publishFlat = {40, 50, 60, 255};
    // Each row gives the mode (publish or preview), the publish background or preview display,
    // whether a background file is set, whether the effect uses the background, and the centre
    // pixel expected. A set background file, even a missing one, clears to transparent in the
    // preview Background display and in Workspace publishing. FlatColor publishing ignores the
    // file. SourceBitmap shows the flat colour only when the effect uses the background.
    const struct {
        bool publish;
        PublishBackground publishBackground;
        BackgroundDisplay display;
        bool backgroundFile;
        bool effectUsesBackground;
        Rgba expected;
    } cases[] = {
        {false, {}, BackgroundDisplay::Background, false, false, flat},
        {false, {}, BackgroundDisplay::Hidden, false, false, kClear},
        {false, {}, BackgroundDisplay::SourceBitmap, false, true, flat},
        {false, {}, BackgroundDisplay::SourceBitmap, false, false, kClear},
        {false, {}, BackgroundDisplay::Background, true, false, kClear},
        {true, PublishBackground::FlatColor, {}, false, false, publishFlat},
        {true, PublishBackground::FlatColor, {}, true, false, publishFlat},
        {true, PublishBackground::Workspace, {}, false, false, flat},
        {true, PublishBackground::Workspace, {}, true, false, kClear},
        {true, PublishBackground::Transparent, {}, false, false, kClear},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The row index names the failing case in the test output.
        SCOPED_TRACE(index++);
        // A background file that does not exist: the project still uses a picture, none is drawn.
        project_->SetUseBackgroundImage(c.backgroundFile);
        EffectOf(*project_).SetUseBackground(c.effectUsesBackground);
        CGLRenderer& renderer = Renderer(c.publish);
        if (c.publish) {
            renderer.PreparePublishing(c.publishBackground);
        } else {
            renderer.SetBackgroundDisplay(c.display);
        }
        // The pixel (20, 20) is the centre of the 40 x 40 view.
        EXPECT_EQ(PixelBytes(Frame(40, 40), 20, 20), c.expected);
    }
}

TEST_F(GLRendererTest, DrawBeforeTheMediaAreLoadedOnlyClears) {
    UseBackgroundPicture(TwoBandPicture(20, 20, MakeColorRef(255, 0, 0), MakeColorRef(255, 0, 0)));
    Renderer(true, false).PreparePublishing(PublishBackground::Workspace);
    // With no media loaded the frame is only cleared; after LoadMedia the all-red picture fills
    // the same pixel.
    EXPECT_EQ(PixelBytes(Frame(20, 20), 10, 10), kClear);
    renderer_->LoadMedia();
    EXPECT_EQ(PixelBytes(Frame(20, 20), 10, 10), kRed);
}

TEST_F(GLRendererTest, PublishStretchesTheStageOntoTheOutputAndPreviewKeepsItsAspect) {
    project_ = MakeProject(320, 240);
    UseBackgroundPicture(TwoBandPicture(320, 240, MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 255)));
    Renderer(true).PreparePublishing(PublishBackground::Workspace);
    const CRgbImage output = Frame(640, 360);
    // Publishing stretches the 320 x 240 stage over the whole 640 x 360 output, so both corners
    // are covered: the lower band (blue) at row 0 and the upper band (red) at the top row.
    EXPECT_EQ(PixelBytes(output, 0, 0), kBlue);
    EXPECT_EQ(PixelBytes(output, 639, 359), kRed);

    // A 400 x 200 preview fits the stage into 380 x 180: 240 x 180 pixels, centred.
    Renderer(false);
    const CRgbImage preview = Frame(400, 200);
    // The stage spans columns 80..319 and rows 10..189. Row 12 is in the lower, blue band; row 187
    // is in the red band.
    EXPECT_EQ(PixelBytes(preview, 200, 12), kBlue);
    EXPECT_EQ(PixelBytes(preview, 200, 187), kRed);
    // Column 75 lies left of the stage's first column, 80; column 85 lies inside it.
    EXPECT_EQ(PixelBytes(preview, 75, 50), kClear);
    EXPECT_EQ(PixelBytes(preview, 85, 50), kBlue);
}

// A background of the output's size covers every output pixel, whether its sides are odd or even.
TEST_F(GLRendererTest, BackgroundOfTheOutputSizeCoversItExactly) {
    const struct {
        int width;
        int height;
    } sizes[] = {{37, 23}, {37, 24}, {36, 23}, {36, 24}, {1, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        project_ = MakeProject(size.width, size.height);
        UseBackgroundPicture(
            TwoBandPicture(size.width, size.height, MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 255)));
        Renderer(true).PreparePublishing(PublishBackground::Workspace);
        const CRgbImage frame = Frame(size.width, size.height);
        int uncovered = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // Any transparent pixel counts as uncovered, since the opaque two-band picture
                // should reach every pixel.
                uncovered += PixelBytes(frame, x, y) == kClear;
            }
        }
        EXPECT_EQ(uncovered, 0);
        // Rows are read back bottom-up: the first row is the picture's bottom row.
        EXPECT_EQ(PixelBytes(frame, 0, 0), kBlue);
        // With one row, the last pixel is in that same bottom row, so it is blue as well.
        EXPECT_EQ(PixelBytes(frame, size.width - 1, size.height - 1), size.height > 1 ? kRed : kBlue);
    }
}

TEST_F(GLRendererTest, KeyedBackgroundShowsTheCheckerboardInThePreview) {
    UseBackgroundPicture(TwoBandPicture(20, 20, MakeColorRef(0, 255, 0), MakeColorRef(0, 255, 0)));
    project_->SetTransparencyMode(TransparencyMode::Manual);
    project_->SetTransparentColor(MakeColorRef(0, 255, 0));
    // The transparency display is turned on before the media are loaded.
    CGLRenderer& renderer = Renderer(false, false);
    renderer.SetShowTransparency(true);
    renderer.LoadMedia();
    // A 120 x 120 view has squares of 12 pixels starting at its top-left corner, grey first.
    const CRgbImage frame = Frame(120, 120);
    // Row 114 from the bottom is row 5 from the top, in the first row of squares. Column 5 is in
    // the first, grey square.
    EXPECT_EQ(PixelBytes(frame, 5, 114), (Rgba{204, 204, 204, 255}));
    // Column 17 is in the second square of the top row, which is white.
    EXPECT_EQ(PixelBytes(frame, 17, 114), kWhite);
    // Row 102 is row 17 from the top, in the second row of squares, so column 17 is grey again.
    EXPECT_EQ(PixelBytes(frame, 17, 102), (Rgba{204, 204, 204, 255}));
}

// The outermost black pixels of the middle row: the left and right stage border.
std::pair<int, int> BorderColumns(const CRgbImage& frame) {
    // Both stay -1 when the middle row has no black pixel. Otherwise left keeps the first black
    // column and right keeps the last.
    int left = -1;
    int right = -1;
    for (int x = 0; x < frame.Width(); ++x) {
        if (PixelBytes(frame, x, frame.Height() / 2) == kBlack) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return {left, right};
}

TEST_F(GLRendererTest, StageBorderHasTheZoomedStageSize) {
    project_ = MakeProject(100, 60);
    const struct {
        int viewWidth, viewHeight, zoom;
        float halfWidth;
    } cases[] = {
        {300, 200, 1, 50.0f}, {500, 100, 1, 50.0f},  {400, 300, 7, 50.0f / 0.3f},
        {300, 200, 2, 62.5f}, {220, 140, 0, 100.0f}, // fitted: 0.5 stage pixels per view pixel
    };
    for (const auto& c : cases) {
        // Width times 10 plus zoom keeps the two 300-pixel cases apart: 3001 and 3002.
        SCOPED_TRACE(c.viewWidth * 10 + c.zoom);
        CGLRenderer& renderer = Renderer(false);
        renderer.SetBackgroundDisplay(BackgroundDisplay::Hidden);
        renderer.SetShowStageBorder(true);
        renderer.SetZoomLevel(c.zoom);
        const CRgbImage frame = Frame(c.viewWidth, c.viewHeight);
        const auto [left, right] = BorderColumns(frame);
        const float centre = c.viewWidth / 2.0f;
        // A one-pixel tolerance allows for rounding where the scaled border falls between pixels.
        EXPECT_NEAR(left, centre - c.halfWidth, 1.0f);
        EXPECT_NEAR(right, centre + c.halfWidth, 1.0f);
        // Just outside the border the view is white, so the border found is the stage's outermost
        // black column.
        EXPECT_EQ(PixelBytes(frame, left - 1, c.viewHeight / 2), kWhite);
    }
}

TEST_F(GLRendererTest, HidingTheStageBorderHidesTheEffectFrame) {
    CGLRenderer& renderer = Renderer(false);
    renderer.SetBackgroundDisplay(BackgroundDisplay::Hidden);
    renderer.SetShowHandles(true);
    // Handles alone draw no black border column; showing the stage border adds one.
    EXPECT_EQ(BorderColumns(Frame(100, 100)).first, -1);
    renderer.SetShowStageBorder(true);
    EXPECT_NE(BorderColumns(Frame(100, 100)).first, -1);
}

TEST_F(GLRendererTest, SourceAreaAndSourceBitmapLieOnTheEffectAtItsScale) {
    project_ = MakeProject(50, 50);
    CParticleEffect& effect = EffectOf(*project_);
    // The 50 x 50 stage is centred in the 100 x 100 view at (50, 50). This offset moves the effect
    // to the (60, 55) named below.
    effect.SetOffsetX(10);
    effect.SetOffsetY(5);
    ASSERT_TRUE(TwoBandPicture(4, 4, 0, 0).SaveBmp(folder_.File("source.bmp")));
    ASSERT_TRUE(effect.SetMaskImage(folder_.File("source.bmp")));
    // A 4 x 4 mask that emits everywhere, as the run would have built it.
    SEmitterMask mask{std::vector<std::uint8_t>(64, 0), 4, 4};
    for (std::size_t i = 0; i < 64; i += 4) {
        // Every pixel gets 255 in bytes 0, 1 and 3 and 0 in byte 2, which is opaque yellow.
        mask.pixels[i] = mask.pixels[i + 1] = mask.pixels[i + 3] = 255;
    }
    for (const float scale : {100.0f, 200.0f}) {
        SCOPED_TRACE(scale);
        effect.SetScaleX(scale);
        effect.SetScaleY(scale);
        CGLRenderer& renderer = Renderer(false);
        // The mask is set after Renderer, because Renderer builds a new simulation that would not
        // have it.
        simulation_->StateOf(effect).mask = mask;
        renderer.SetZoomLevel(1);
        renderer.SetBackgroundDisplay(BackgroundDisplay::SourceBitmap);
        renderer.SetShowSourceArea(true);
        // The 4-pixel mask reaches 2 pixels each side at scale 100 and 4 at scale 200. At 200 the
        // area covers columns 56..63 and rows 51..58.
        const int half = static_cast<int>(2 * scale / 100);
        // The centre (60, 55) of a 100 x 100 view; the area covers half pixels on each side.
        CRgbImage frame = Frame(100, 100);
        // These are the lowest-left and highest-right pixels of the area. The next two checks are
        // the first pixels beside it on the left and right.
        EXPECT_EQ(PixelBytes(frame, 60 - half, 55 - half), kYellow);
        EXPECT_EQ(PixelBytes(frame, 59 + half, 54 + half), kYellow);
        EXPECT_EQ(PixelBytes(frame, 60 - half - 1, 55), kClear);
        EXPECT_EQ(PixelBytes(frame, 60 + half, 55), kClear);

        // The simulation's copy of the source is drawn in the same place, without its padding.
        renderer.SetShowSourceArea(false);
        // This points into the media sources, so assigning a picture here changes what the next
        // frame draws.
        CRgbImage& display = *media_->SourceDisplay();
        display = TwoBandPicture(4, 4, MakeColorRef(255, 0, 0), MakeColorRef(0, 0, 255));
        display.ExpandCanvas(0, 0, 2, 4, 0, 255, 0);
        frame = Frame(100, 100);
        // The display is drawn with its first rows at the bottom: the red first band lands at the
        // lower edge of the area and blue at the upper.
        EXPECT_EQ(PixelBytes(frame, 60 - half, 55 - half), kRed);
        EXPECT_EQ(PixelBytes(frame, 59 + half, 54 + half), kBlue);
        // The column just right of the area stays clear, so the extra canvas added by ExpandCanvas
        // is not drawn.
        EXPECT_EQ(PixelBytes(frame, 60 + half, 55), kClear);
    }
}

} // namespace
