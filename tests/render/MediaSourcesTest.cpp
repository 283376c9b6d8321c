/*
 * Tests CMediaSources, which loads the project's background and effect source pictures, GIFs and
 * SWF movies. It produces each one's frame for a project frame, rows bottom-up, and records a
 * problem text for each file it cannot use. The fixture keeps a project and media sources built on
 * it; SetStage rebuilds both together. Tests change the project, call LoadMedia, then
 * ProduceMediaFrame. They check the chosen frame, transparency keying, which picture MaskSource
 * points at, how SetEffectSource accepts or refuses files and fits large pictures, and the problem
 * texts.
 */
#include "render/MediaSources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "render/RenderTestSupport.h"
#include "render/SwfTestMovie.h"
#include "support/FileContents.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

// These are palette indices of the test GIFs, named for the colours they show; RedColumn relies on
// kRed showing as pure red.
constexpr GifPixelType kBlack = 0;
constexpr GifPixelType kRed = 1;
constexpr GifPixelType kGreen = 2;
constexpr GifPixelType kBlue = 3;

const char* const kTooBig = "The image you have choosen is bigger than 256x256.\n\nVantorix will resize your "
                            "image to fit 256x256 dimension";

// A frame of size x size pixels, every pixel index fill except column marked, which is red.
GifFrame MarkedFrame(int size, int marked, GifPixelType fill = kGreen) {
    // The index vector is sized size x size and filled with fill before the marked column is
    // painted red in every row.
    GifFrame frame{0, 0, size, size, std::vector<GifPixelType>(static_cast<std::size_t>(size * size), fill)};
    for (int y = 0; y < size; ++y) {
        frame.indices[static_cast<std::size_t>(y * size + marked)] = kRed;
    }
    frame.delay = 10;
    return frame;
}

// The column of the first red pixel in the bottom row of a frame (-1 when there is none).
int RedColumn(const CRgbImage& frame) {
    for (int x = 0; x < frame.Width(); ++x) {
        // Only the bottom row is searched, since every row carries the mark. Three channels are
        // compared because the frames checked are RGB.
        if (PixelBytes(frame, x, 0) == std::vector<int>{255, 0, 0}) {
            return x;
        }
    }
    return -1;
}

class MediaSourcesTest : public testing::Test {
protected:
    void SetStage(int width, int height) {
        project_ = MakeProject(width, height);
        media_ = std::make_unique<CMediaSources>(*project_);
    }
    void UseBackground(const std::string& path) {
        project_->SetUseBackgroundImage(true);
        ASSERT_TRUE(project_->SetBackgroundPath(path));
    }
    // A GIF background of `frames` frames of 12 x 12, frame i marked in column i.
    void UseMarkedGifBackground(int frames) {
        std::vector<GifFrame> gifFrames;
        for (int i = 0; i < frames; ++i) {
            gifFrames.push_back(MarkedFrame(12, i));
        }
        ASSERT_TRUE(WriteGif(folder_.File("marked.gif"), 12, 12, gifFrames));
        UseBackground(folder_.File("marked.gif"));
    }

    CTempFolder folder_;
    std::unique_ptr<CEffectProject> project_ = MakeProject(12, 12);
    std::unique_ptr<CMediaSources> media_ = std::make_unique<CMediaSources>(*project_);
};

TEST(AnimationFrameIndexTest, RepeatsTheAnimationAndShowsFrameZeroBelowTwoFrames) {
    const struct {
        int frame, count, expected;
    } cases[] = {{25, 12, 1}, {11, 12, 11}, {12, 12, 0}, {7, 0, 0}, {7, 1, 0}, {-3, 12, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationFrameIndex(c.frame, c.count), c.expected) << c.frame << " of " << c.count;
    }
}

TEST_F(MediaSourcesTest, AnimatedBackgroundShowsTheFrameOfTheProjectFrameBottomUp) {
    UseMarkedGifBackground(12);
    EffectOf(*project_).SetUseBackground(true);
    media_->LoadMedia();
    ASSERT_EQ(media_->BackgroundKind(), MediaKind::Animated);
    for (const int frame : {0, 5, 25}) {
        media_->ProduceMediaFrame(frame);
        // Project frames 0, 5 and 25 show GIF frames 0, 5 and 1.
        EXPECT_EQ(RedColumn(media_->BackgroundFrame()), frame % 12) << "project frame " << frame;
    }
    // With the effect using the background, the mask is taken from the current background frame.
    EXPECT_EQ(media_->MaskSource(), &media_->BackgroundFrame());
}

TEST_F(MediaSourcesTest, AnimatedBackgroundTransparencyByMode) {
    // Columns 0-3 opaque black, 4-6 transparent, 7-9 red.
    GifFrame frame{0, 0, 10, 10, std::vector<GifPixelType>(100, kBlack)};
    for (int y = 0; y < 10; ++y) {
        for (int x = 4; x < 10; ++x) {
            // Columns 4..6 get kBlue, the GIF's transparent index below; columns 7..9 get kRed.
            frame.indices[static_cast<std::size_t>(y * 10 + x)] = x < 7 ? kBlue : kRed;
        }
    }
    frame.transparent = kBlue;
    ASSERT_TRUE(WriteGif(folder_.File("holes.gif"), 10, 10, {frame, frame}));
    SetStage(10, 10);
    UseBackground(folder_.File("holes.gif"));
    // The manual key is red, so in Manual mode the red columns become transparent while the GIF's
    // own holes do not.
    project_->SetTransparentColor(MakeColorRef(255, 0, 0));

    const struct {
        TransparencyMode mode;
        bool show;
        std::vector<int> black, hole, red;
    } cases[] = {
        {TransparencyMode::FromBackground, true, {1, 0, 0, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}},
        {TransparencyMode::FromBackground, false, {1, 0, 0, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}},
        {TransparencyMode::None, true, {1, 0, 0, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}},
        {TransparencyMode::Manual, true, {1, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Mode times 10 plus the show flag names each case.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.show);
        project_->SetTransparencyMode(c.mode);
        media_->SetShowTransparency(c.show);
        media_->LoadMedia();
        media_->ProduceMediaFrame(1);
        const CRgbImage& shown = media_->BackgroundDisplay();
        ASSERT_EQ(shown.Channels(), 4);
        EXPECT_EQ(PixelBytes(shown, 1, 3), c.black);
        EXPECT_EQ(PixelBytes(shown, 5, 3), c.hole);
        EXPECT_EQ(PixelBytes(shown, 8, 3), c.red);
    }
}

TEST_F(MediaSourcesTest, StillBackgroundIsKeyedOnlyByTheManualColorKey) {
    ASSERT_TRUE(TwoBandPicture(12, 12, MakeColorRef(0, 200, 0), MakeColorRef(200, 0, 0))
                    .SaveBmp(folder_.File("bands.bmp")));
    UseBackground(folder_.File("bands.bmp"));
    project_->SetTransparentColor(MakeColorRef(10, 190, 10)); // within 5 % (12) of the green
    media_->SetShowTransparency(true);

    project_->SetTransparencyMode(TransparencyMode::FromBackground);
    media_->LoadMedia();
    // A still picture has no transparency of its own, so FromBackground builds no keyed display.
    EXPECT_FALSE(media_->KeyedBackgroundValid());

    project_->SetTransparencyMode(TransparencyMode::Manual);
    media_->LoadMedia();
    ASSERT_TRUE(media_->KeyedBackgroundValid());
    // Rows are bottom-up: the red lower band comes first and stays opaque.
    EXPECT_EQ(PixelBytes(media_->BackgroundDisplay(), 3, 0), (std::vector<int>{200, 0, 0, 255}));
    // The top row, in the green band, is keyed to fully transparent in the display.
    // BackgroundFrame keeps the unkeyed RGB green.
    EXPECT_EQ(PixelBytes(media_->BackgroundDisplay(), 3, 11), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(PixelBytes(media_->BackgroundFrame(), 3, 11), (std::vector<int>{0, 200, 0}));
}

TEST_F(MediaSourcesTest, SetEffectSourceChecksPicturesAndMovies) {
    SetStage(640, 480);
    ASSERT_TRUE(TwoBandPicture(512, 300, 0xFFFFFF, 0).SaveBmp(folder_.File("wide.bmp")));
    ASSERT_TRUE(TwoBandPicture(100, 50, 0xFFFFFF, 0).SavePng(folder_.File("small.png"), false));
    WriteMovie(folder_.File("other.swf"), 550, 400);
    WriteMovie(folder_.File("stage.swf"), 640, 480);
    // A three-byte file, too short to be read as a movie.
    std::ofstream(folder_.File("short.swf")) << "FWS";
    // A picture cut off in the middle, as a broken download leaves it.
    const std::string whole = ReadFileText(folder_.File("small.png"));
    std::ofstream(folder_.File("cut.png"), std::ios::binary) << whole.substr(0, whole.size() / 2);
    // folder_.File("") is the folder prefix, so adding a file name gives the path named in the
    // message.
    const std::string unreadable = "The image file " + folder_.File("");

    const struct {
        std::string file;
        bool accepted;
        std::string message;
        int width, height;
    } cases[] = {
        {"wide.bmp", true, kTooBig, 256, 150},
        {"small.png", true, "", 100, 50},
        {"missing.png", false, unreadable + "missing.png cannot be read: ", 100, 50},
        {"cut.png", false, unreadable + "cut.png cannot be read: ", 100, 50},
        {"stage.swf", true, "", 640, 480},
        {"other.swf", false, "The SWF file does not have the same dimension as the current project!", 640,
         480},
        {"short.swf", false, "Failed to open the SWF file!", 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = EffectOf(*project_).MaskImagePath();
        const SEffectSourceResult result = media_->SetEffectSource(folder_.File(c.file));
        EXPECT_EQ(result.accepted, c.accepted);
        // A picture that cannot be read is named, and the reader's reason follows.
        if (c.message.ends_with(": ")) {
            EXPECT_EQ(result.message.substr(0, c.message.size()), c.message);
            // More than three characters past the prefix means the reader's own reason is
            // included.
            EXPECT_GT(result.message.size(), c.message.size() + 3);
        } else {
            EXPECT_EQ(result.message, c.message);
        }
        // A refused file leaves the effect's mask path as it was.
        EXPECT_EQ(EffectOf(*project_).MaskImagePath(), c.accepted ? folder_.File(c.file) : before);
        EXPECT_EQ(EffectOf(*project_).MaskWidth(), c.width);
        EXPECT_EQ(EffectOf(*project_).MaskHeight(), c.height);
    }
}

TEST_F(MediaSourcesTest, ExternalPictureSourceIsFittedAndTurnedBottomUp) {
    ASSERT_TRUE(TwoBandPicture(512, 300, MakeColorRef(0, 0, 255), MakeColorRef(255, 0, 0))
                    .SaveBmp(folder_.File("wide.bmp")));
    ASSERT_TRUE(media_->SetEffectSource(folder_.File("wide.bmp")).accepted);
    media_->LoadMedia();
    const CRgbImage& frame = media_->EffectSourceFrame();
    EXPECT_TRUE(media_->HasEffectSourcePicture());
    EXPECT_EQ(frame.Width(), 256);
    EXPECT_EQ(frame.Height(), 150);
    // Row 0 is the picture's lower, red band, so the fitted picture is stored bottom-up.
    EXPECT_EQ(PixelBytes(frame, 100, 0), (std::vector<int>{255, 0, 0}));
    // The effect does not use the background here, so the mask comes from the effect source frame.
    EXPECT_EQ(media_->MaskSource(), &frame);
    EXPECT_EQ(media_->SourceWidth(), 256);
}

TEST_F(MediaSourcesTest, AnimatedSourceFollowsTheProjectFramesAtItsOwnSize) {
    ASSERT_TRUE(WriteGif(folder_.File("source.gif"), 10, 10,
                         {MarkedFrame(10, 0), MarkedFrame(10, 1), MarkedFrame(10, 2)}));
    ASSERT_TRUE(media_->SetEffectSource(folder_.File("source.gif")).accepted);
    media_->LoadMedia();
    for (const int frame : {1, 4, 8}) {
        media_->ProduceMediaFrame(frame);
        // Project frames 1, 4 and 8 of a three-frame GIF show frames 1, 1 and 2.
        EXPECT_EQ(RedColumn(media_->EffectSourceFrame()), frame % 3) << "project frame " << frame;
        // The source keeps its own 10-pixel width rather than the 12 x 12 stage.
        EXPECT_EQ(media_->EffectSourceFrame().Width(), 10);
    }
}

TEST_F(MediaSourcesTest, PublishingSkipsAnUndrawnAnimatedBackgroundUnlessParticlesAreBornOnIt) {
    UseMarkedGifBackground(3);
    for (const bool bornOnBackground : {false, true}) {
        EffectOf(*project_).SetUseBackground(bornOnBackground);
        media_->SetPublishMode(true, PublishBackground::Transparent);
        media_->LoadMedia();
        media_->ProduceMediaFrame(2);
        // In Transparent publishing an unused background is not advanced and stays on frame 0.
        // Once particles are born on it, it follows project frame 2.
        EXPECT_EQ(RedColumn(media_->BackgroundFrame()), bornOnBackground ? 2 : 0);
        // Transparent publishing draws no source picture, so SourceDisplay is null either way.
        EXPECT_EQ(media_->SourceDisplay(), nullptr);
    }
}

TEST_F(MediaSourcesTest, MissingFilesGiveBlackFramesAndNothingToDraw) {
    ASSERT_TRUE(TwoBandPicture(12, 12, 0xFFFFFF, 0xFFFFFF).SaveBmp(folder_.File("gone.bmp")));
    UseBackground(folder_.File("gone.bmp"));
    ASSERT_TRUE(media_->SetEffectSource(folder_.File("gone.bmp")).accepted);
    // The file is removed after it was accepted, so only LoadMedia finds it missing.
    std::filesystem::remove(folder_.File("gone.bmp"));
    media_->LoadMedia();
    media_->ProduceMediaFrame(3);
    EXPECT_FALSE(media_->HasBackgroundPicture());
    EXPECT_FALSE(media_->HasEffectSourcePicture());
    EXPECT_EQ(media_->BackgroundFrame().Width(), 12);
    // The missing background gives an all-black frame rather than an empty one.
    EXPECT_EQ(PixelBytes(media_->BackgroundFrame(), 5, 5), (std::vector<int>{0, 0, 0}));
    const std::string gone = folder_.File("gone.bmp");
    // The background's problem is listed before the effect source's.
    EXPECT_EQ(media_->Problems(),
              (std::vector<std::string>{"The background file " + gone + " does not exist.",
                                        "The effect source file " + gone + " does not exist."}));
}

// A particle type whose texture is gone or damaged draws nothing; the user is told which file.
TEST_F(MediaSourcesTest, UnreadableParticleTexturesAreNamed) {
    project_ = MakeFireProject(12, 12, EffectMode::Intro);
    media_ = std::make_unique<CMediaSources>(*project_);
    const std::string gone = folder_.File("gone.png");
    const std::string damaged = folder_.File("damaged.png");
    std::ofstream(damaged) << "not a picture";
    CParticleEffect& effect = EffectOf(*project_);
    // At least two particle types are needed, one for each broken texture.
    ASSERT_GE(effect.ChildCount(), 2);
    effect.ParticleTypeAt(0)->SetTexture(gone);
    effect.ParticleTypeAt(1)->SetTexture(damaged);
    EffectOf(*project_).SetUseBackground(true); // only the textures can fail
    media_->LoadMedia();
    // Problems follow the particle types' order: the missing texture first, then the damaged one.
    ASSERT_EQ(media_->Problems().size(), 2u);
    EXPECT_EQ(media_->Problems()[0], "The particle texture file " + gone + " does not exist.");
    EXPECT_TRUE(media_->Problems()[1].starts_with("The particle texture " + damaged + " cannot be read: "))
        << media_->Problems()[1];
}

// A 12 x 12 movie on blue whose red 4 x 4 square stands at the left in frame 0 and at the right in
// frame 1 plays as the background and as an effect source, frame n mod 2, rows bottom-up.
TEST_F(MediaSourcesTest, MovieBackgroundsAndSourcesPlayTheirFrames) {
    CSwfTestMovie movie(12, 12);
    // Sizes are in twips, 20 to a pixel. The 80-twip square is 4 pixels, and tx 160 moves it 8
    // pixels, to columns 8..11.
    movie.Background(0, 0, 255).RectShape(1, 0, 0, 80, 80, 0xFF0000FF);
    movie.Place({.depth = 1, .characterId = 1}).Tag(12, {0}).ShowFrame(); // with a script (DoAction)
    movie.Place({.depth = 1, .move = true, .tx = 160}).ShowFrame();
    movie.Tag(77, std::vector<std::uint8_t>(100, ' ')); // metadata: the header probe reads 100 bytes
    const std::string file = movie.Write(folder_.File("movie.swf"));
    UseBackground(file);
    ASSERT_TRUE(media_->SetEffectSource(file).accepted);
    media_->LoadMedia();
    // The user hears once per movie what it leaves out.
    const std::string leftOut = ": Parts of the SWF movie cannot be shown and are left out: scripts.";
    EXPECT_EQ(media_->Problems(), (std::vector<std::string>{"The background movie " + file + leftOut,
                                                            "The effect source movie " + file + leftOut}));
    EXPECT_EQ(media_->BackgroundKind(), MediaKind::Movie);
    EXPECT_TRUE(media_->HasBackgroundPicture());
    EXPECT_TRUE(media_->HasEffectSourcePicture());
    // Frame 2 after 3 makes each movie go back to an earlier frame. The frames shown are 0, 1 and
    // 0.
    for (const int frame : {0, 3, 2}) {
        media_->ProduceMediaFrame(frame);
        for (const CRgbImage* picture : {&media_->BackgroundFrame(), &media_->EffectSourceFrame()}) {
            ASSERT_EQ(picture->Width(), 12);
            // The square covers rows 0..3 from the top: rows 8..11 bottom-up.
            EXPECT_EQ(PixelAt(*picture, 1, 10),
                      frame % 2 == 0 ? MakeColorRef(255, 0, 0) : MakeColorRef(0, 0, 255))
                << "frame " << frame;
            EXPECT_EQ(PixelAt(*picture, 9, 10),
                      frame % 2 == 1 ? MakeColorRef(255, 0, 0) : MakeColorRef(0, 0, 255))
                << "frame " << frame;
            // Row 2 from the bottom lies below the square, so it is blue in every frame.
            EXPECT_EQ(PixelAt(*picture, 5, 2), MakeColorRef(0, 0, 255));
        }
    }
}

} // namespace
