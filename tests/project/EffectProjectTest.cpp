#include "project/EffectProject.h"
#include "base/Paths.h"
#include "engine/ParticleCanvas.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleTextures.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/SettingsStore.h"
#include "project/UndoHistory.h"
#include "support/FileContents.h"
#include "support/ImageTestSupport.h"
#include "support/IoResultAssert.h"
#include "support/TempFolder.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The size settings of a format.
const SPublishSize& SizeOf(const CEffectProject& project, PublishFormat format) {
    return project.PublishSettings().Find(format)->size;
}

CParticleEffect* EffectAt(CEffectProject& project, int index) {
    return static_cast<CParticleEffect*>(project.EffectAt(index));
}

TEST(EffectProjectTest, ResetGivesTheStartingValues) {
    CEffectProject project;
    EXPECT_EQ(project.EffectCount(), 0);
    EXPECT_EQ(project.StageWidth(), 300);
    EXPECT_EQ(project.FrameRate(), 20.0f);
    EXPECT_EQ(project.DurationFrames(), 120);
    EXPECT_EQ(project.GetEffectMode(), EffectMode::Looping);
    EXPECT_EQ(project.PresetName(), "Fire");
    EXPECT_EQ(project.PublishSettings().Avi().codec, MakeFourCC('D', 'I', 'B', ' '));
    for (const SPublishSize* size :
         {&SizeOf(project, PublishFormat::Avi), &SizeOf(project, PublishFormat::Swf),
          &SizeOf(project, PublishFormat::Flv), &SizeOf(project, PublishFormat::ImageFiles),
          &SizeOf(project, PublishFormat::GifAnimation)}) {
        EXPECT_EQ(size->width, 300);
        EXPECT_EQ(size->height, 300);
        EXPECT_EQ(size->frameRate, 20.0f);
        EXPECT_TRUE(size->useProjectSize);
    }
    EXPECT_EQ(project.PublishSettings().MovieName(), "Movie");
    EXPECT_EQ(FileNameOf(project.PublishSettings().OutputPath()), "Movie");
    EXPECT_EQ(project.PublishSettings().Image().imageFormat, ImageFormat::Png);
    EXPECT_EQ(project.PublishSettings().Background(PublishFormat::ImageFiles),
              PublishBackground::Transparent);
    EXPECT_EQ(project.TransparencyTolerance(), 5.0f);
}

TEST(EffectProjectTest, InitDefaultsMakesOneUnmodifiedFireEffect) {
    CEffectProject project;
    EXPECT_TRUE(project.InitDefaults());
    ASSERT_EQ(project.EffectCount(), 1);
    EXPECT_EQ(project.CurrentEditableEffect()->PresetId(), 1);
    EXPECT_EQ(project.CurrentEditableEffect()->MaskImagePath(), JoinPath(AppFolder(), "Source/Logo.bmp"));
    EXPECT_FALSE(project.IsModified());
    EXPECT_FALSE(project.HasPath());
}

TEST(EffectProjectTest, StageSettersClamp) {
    struct Case {
        const char* what;
        std::function<void(CEffectProject&)> set;
        std::function<double(const CEffectProject&)> get;
        double expected;
    } cases[] = {
        {"width 7", [](CEffectProject& p) { p.SetStageWidth(7); }, [](auto& p) { return p.StageWidth(); },
         10},
        {"width 9000", [](CEffectProject& p) { p.SetStageWidth(9000); },
         [](auto& p) { return p.StageWidth(); }, 5000},
        {"height 3", [](CEffectProject& p) { p.SetStageHeight(3); }, [](auto& p) { return p.StageHeight(); },
         10},
        {"rate 0.5", [](CEffectProject& p) { p.SetFrameRate(0.5f); }, [](auto& p) { return p.FrameRate(); },
         1},
        {"rate NaN", [](CEffectProject& p) { p.SetFrameRate(NAN); }, [](auto& p) { return p.FrameRate(); },
         1},
        {"rate 250", [](CEffectProject& p) { p.SetFrameRate(250); }, [](auto& p) { return p.FrameRate(); },
         100},
        {"rate 12.5", [](CEffectProject& p) { p.SetFrameRate(12.5f); }, [](auto& p) { return p.FrameRate(); },
         12.5},
        {"frames 0", [](CEffectProject& p) { p.SetDuration(0); }, [](auto& p) { return p.DurationFrames(); },
         1},
        {"frames big", [](CEffectProject& p) { p.SetDuration(200000); },
         [](auto& p) { return p.DurationFrames(); }, 100000},
        {"swf quality",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetQuality(PublishFormat::Swf, 9); });
         },
         [](auto& p) { return p.PublishSettings().Video(PublishFormat::Swf).quality; }, 5},
        {"jpeg quality",
         [](CEffectProject& p) {
             p.EditPublish(
                 [&](CPublishSettings& publish) { publish.SetQuality(PublishFormat::ImageFiles, 10); });
         },
         [](auto& p) { return p.PublishSettings().Image().quality; }, 50},
        {"gif bits 0",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetGifColorBits(0); });
         },
         [](auto& p) { return p.PublishSettings().Gif().colorBits; }, 1},
        {"gif bits 12",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetGifColorBits(4);
                 publish.SetGifColorBits(12);
             });
         },
         [](auto& p) { return p.PublishSettings().Gif().colorBits; }, 8},
        {"avi height odd",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetHeight(PublishFormat::Avi, 151); });
         },
         [](auto& p) { return SizeOf(p, PublishFormat::Avi).height; }, 152},
        {"avi rate NaN",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetFrameRate(PublishFormat::Avi, NAN); });
         },
         [](auto& p) { return SizeOf(p, PublishFormat::Avi).frameRate; }, 1},
        {"flv width",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetWidth(PublishFormat::Flv, 20000); });
         },
         [](auto& p) { return SizeOf(p, PublishFormat::Flv).width; }, 10000},
    };
    for (const Case& c : cases) {
        CEffectProject project;
        c.set(project);
        EXPECT_EQ(c.get(project), c.expected) << c.what;
        EXPECT_TRUE(project.IsModified()) << c.what;
    }
}

TEST(EffectProjectTest, AviSizeRoundsToMultiplesOfFourAndTwo) {
    CEffectProject project;
    project.SetStageWidth(301);
    project.SetStageHeight(201);
    EXPECT_EQ(SizeOf(project, PublishFormat::Avi).width, 304);
    EXPECT_EQ(SizeOf(project, PublishFormat::Avi).height, 202);
    EXPECT_EQ(SizeOf(project, PublishFormat::Swf).width, 301); // other formats copy the stage as it is
    EXPECT_EQ(project.PublishWidth(), 304);

    project.SetStageWidth(400);
    project.SetStageHeight(300);
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetUseProjectSize(PublishFormat::Avi, false);
        publish.SetWidth(PublishFormat::Avi, 201);
    });
    EXPECT_EQ(SizeOf(project, PublishFormat::Avi).width, 204);
    EXPECT_EQ(SizeOf(project, PublishFormat::Avi).height, 154); // 300 x 204 / 400 = 153, made even
}

// Every format has a record in the table; each keeps the quality range of its kind, and the
// setters ignore a value outside PublishFormat, which files may hold.
TEST(EffectProjectTest, EveryFormatKeepsTheQualityRangeOfItsKind) {
    const struct Case {
        PublishFormat format;
        int asked;
        int stored;
    } cases[] = {
        {PublishFormat::Avi, 123456, 123456}, // the compressor's own quality
        {PublishFormat::Swf, 9, 5},
        {PublishFormat::Flv, -1, 0},
        {PublishFormat::ImageFiles, 10, 50}, // JPEG quality
        {PublishFormat::ImageFiles, 101, 100},
        {PublishFormat::GifAnimation, 3, 0}, // GIF has none
        {PublishFormat::WebM, 6, 5},
        {PublishFormat::Mp4, -3, 0},
        {PublishFormat::Mov, 4, 4},
    };
    for (const Case& c : cases) {
        CEffectProject project;
        project.EditPublish([&](CPublishSettings& publish) { publish.SetQuality(c.format, c.asked); });
        ASSERT_NE(project.PublishSettings().Find(c.format), nullptr);
        EXPECT_EQ(project.PublishSettings().Find(c.format)->quality, c.stored) << static_cast<int>(c.format);
    }
    CEffectProject project;
    const auto unknown = static_cast<PublishFormat>(8);
    project.ClearModified();
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetWidth(unknown, 200);
        publish.SetQuality(unknown, 1);
    });
    EXPECT_EQ(project.PublishSettings().Find(unknown), nullptr);
    EXPECT_FALSE(project.IsModified());
}

TEST(EffectProjectTest, AviWidthIsComparedBeforeRounding) {
    CEffectProject project;
    project.ClearModified();
    project.EditPublish([&](CPublishSettings& publish) { publish.SetWidth(PublishFormat::Avi, 300); });
    EXPECT_FALSE(project.IsModified());
    project.EditPublish([&](CPublishSettings& publish) { publish.SetWidth(PublishFormat::Avi, 302); });
    EXPECT_EQ(SizeOf(project, PublishFormat::Avi).width, 304);
    EXPECT_TRUE(project.IsModified());
}

TEST(EffectProjectTest, OnlySwfSizeChangesDiscardTheCachedBirths) {
    CEffectProject project;
    project.SetStageWidth(400);
    project.SetStageHeight(300);
    CParticleEffect* effect = project.CreateEffect(1);
    std::uint64_t revision = effect->BirthsRevision();
    project.EditPublish([&](CPublishSettings& publish) { publish.SetWidth(PublishFormat::Flv, 200); });
    EXPECT_EQ(SizeOf(project, PublishFormat::Flv).height, 150);
    project.EditPublish(
        [&](CPublishSettings& publish) { publish.SetFrameRate(PublishFormat::ImageFiles, 10.0f); });
    EXPECT_EQ(effect->BirthsRevision(), revision);
    project.EditPublish([&](CPublishSettings& publish) { publish.SetWidth(PublishFormat::Swf, 200); });
    EXPECT_EQ(SizeOf(project, PublishFormat::Swf).height, 150);
    EXPECT_NE(effect->BirthsRevision(), revision);
    revision = effect->BirthsRevision();
    project.SetDuration(60);
    EXPECT_NE(effect->BirthsRevision(), revision);
}

TEST(EffectProjectTest, PublishSizeFollowsTheFormat) {
    struct Case {
        const char* what;
        std::function<void(CEffectProject&)> setup;
        int width;
        int height;
    } cases[] = {
        {"avi stage", [](CEffectProject&) {}, 400, 300},
        {"avi own size",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::Avi, false);
                 publish.SetKeepAspect(PublishFormat::Avi, false);
                 publish.SetWidth(PublishFormat::Avi, 201);
                 publish.SetHeight(PublishFormat::Avi, 99);
             });
         },
         204, 100},
        {"avi aspect",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::Avi, false);
                 publish.SetWidth(PublishFormat::Avi, 201);
             });
         },
         204, 154},
        {"swf aspect",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.ChooseFormat(PublishFormat::Swf);
                 publish.SetUseProjectSize(PublishFormat::Swf, false);
                 publish.SetWidth(PublishFormat::Swf, 201);
             });
         },
         201, 150},
        {"gif own size",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.ChooseFormat(PublishFormat::GifAnimation);
                 publish.SetUseProjectSize(PublishFormat::GifAnimation, false);
                 publish.SetKeepAspect(PublishFormat::GifAnimation, false);
                 publish.SetWidth(PublishFormat::GifAnimation, 120);
                 publish.SetHeight(PublishFormat::GifAnimation, 45);
             });
         },
         120, 45},
        {"unknown format",
         [](CEffectProject& p) {
             p.EditPublish(
                 [&](CPublishSettings& publish) { publish.ChooseFormat(static_cast<PublishFormat>(7)); });
         },
         400, 300},
    };
    for (const Case& c : cases) {
        CEffectProject project;
        project.SetStageWidth(400);
        project.SetStageHeight(300);
        c.setup(project);
        EXPECT_EQ(project.PublishWidth(), c.width) << c.what;
        EXPECT_EQ(project.PublishHeight(), c.height) << c.what;
    }
    CEffectProject project;
    EXPECT_TRUE(project.PublishIsTransparent()); // AVI: transparent by default
    project.EditPublish([&](CPublishSettings& publish) { publish.ChooseFormat(PublishFormat::Flv); });
    EXPECT_FALSE(project.PublishIsTransparent());
    EXPECT_EQ(QualityQuantizer(4), 15);
    EXPECT_EQ(QualityBitRate(0), 1200);
    EXPECT_EQ(QualityBitRate(5), 150);
}

TEST(EffectProjectTest, SaveAsNamesAMovieStillCalledMovie) {
    CTempFolder folder;
    struct Case {
        const char* movieName;
        const char* expected;
    } cases[] = {{"movie", "Sparks"}, {"MOVIE", "Sparks"}, {"Intro", "Intro"}};
    for (const Case& c : cases) {
        CEffectProject project;
        project.EditPublish([&](CPublishSettings& publish) { publish.SetMovieName(c.movieName); });
        ASSERT_TRUE(Succeeded(project.SaveAs(folder.File("Sparks.pdm"))));
        EXPECT_EQ(project.PublishSettings().MovieName(), c.expected);
        EXPECT_EQ(project.GetPath(), folder.File("Sparks.pdm"));
        EXPECT_FALSE(project.IsModified());
    }
    CEffectProject project;
    EXPECT_FALSE(project.SaveAs(folder.File("missing/Other.pdm")));
    EXPECT_EQ(project.PublishSettings().MovieName(), "Movie");
    EXPECT_FALSE(project.HasPath());
}

// The document neither reads nor writes the user's settings: a reset (a new project, a load, an
// undo step) starts from the output the program handed it, whatever the settings file says, and
// setting the output leaves that file as it was.
TEST(EffectProjectTest, OutputStartsFromTheHandedDefaultsAndNeverTouchesTheSettings) {
    const CSettingsStore settings;
    RememberOutputFolder(settings, "/remembered/frames");
    RememberOutputPath(settings, "/remembered/Movie");
    const Bytes before = ReadFileBytes(settings.FilePath());
    ASSERT_FALSE(before.empty());
    CTempFolder folder;

    CEffectProject project({"/given/frames", "/given/Movie"});
    ASSERT_TRUE(project.InitDefaults());
    EXPECT_EQ(project.PublishSettings().OutputFolder(), "/given/frames");
    EXPECT_EQ(project.PublishSettings().OutputPath(), "/given/Movie");
    CUndoHistory history(project);
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetOutputFolder("/chosen/frames");
        publish.SetOutputPath("/chosen/Movie");
    });
    ASSERT_TRUE(project.SaveAs(folder.File("chosen.pdm")));
    history.Checkpoint();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(project.PublishSettings().OutputFolder(), "/given/frames");
    std::vector<std::string> messages;
    ASSERT_TRUE(project.Load(folder.File("chosen.pdm"), messages));
    EXPECT_EQ(project.PublishSettings().OutputPath(), "/chosen/Movie");
    project.Reset();
    EXPECT_EQ(project.PublishSettings().OutputPath(), "/given/Movie");
    EXPECT_EQ(ReadFileBytes(settings.FilePath()), before);
}

TEST(EffectProjectTest, SetPresetReplacesTheFirstEffectByName) {
    CEffectProject project;
    project.CreateEffect(1);
    project.ClearModified();
    project.SetPreset("/usr/share/gallery/lava lamp", false);
    ASSERT_EQ(project.EffectCount(), 1);
    EXPECT_EQ(project.CurrentEditableEffect()->PresetId(), 9);
    EXPECT_EQ(project.PresetName(), "/usr/share/gallery/lava lamp");
    EXPECT_TRUE(project.CurrentEditableEffect()->MaskImagePath().empty());
    EXPECT_TRUE(project.IsModified());

    project.SetPreset("No Such Preset", true);
    ASSERT_EQ(project.EffectCount(), 1);
    EXPECT_EQ(EffectAt(project, 0)->PresetId(), 9);
    EXPECT_EQ(EffectAt(project, 0)->MaskImagePath(), JoinPath(AppFolder(), "Source/Logo.bmp"));
}

TEST(EffectProjectTest, RemoveEffectMovesTheCurrentEffectBack) {
    CEffectProject project;
    project.CreateEffect(1);
    EXPECT_TRUE(project.RemoveEffect(project.EffectAt(0)));
    EXPECT_EQ(project.EffectCount(), 0);
    EXPECT_EQ(project.CurrentEffect(), nullptr);

    CParticleEffect* a = project.CreateEffect(1);
    CParticleEffect* b = project.CreateEffect(2);
    CParticleEffect* c = project.CreateEffect(3);
    project.RemoveEffect(a); // current c was at 2: it becomes the effect at 1, c itself
    EXPECT_EQ(project.CurrentEffect(), c);
    project.RemoveEffect(c); // the current one goes: the one before it follows
    EXPECT_EQ(project.CurrentEffect(), b);
    EXPECT_TRUE(project.RemoveEffect(nullptr));
    EXPECT_EQ(project.EffectCount(), 1);
    EXPECT_EQ(project.CreateEffect(14), nullptr);
    EXPECT_EQ(project.EffectCount(), 1);
}

TEST(EffectProjectTest, BackgroundKindFollowsTheExtension) {
    EXPECT_EQ(MediaKindOf("/tmp/intro.SWF"), MediaKind::Movie);
    EXPECT_EQ(MediaKindOf("/tmp/anim.gif"), MediaKind::Animated);
    EXPECT_EQ(MediaKindOf("/tmp/photo.jpg"), MediaKind::Still);
    EXPECT_EQ(MediaKindOf("/tmp/folder.d/noext"), MediaKind::None);
    EXPECT_EQ(CEffectProject().GetBackgroundKind(), MediaKind::None);
}

TEST(EffectProjectTest, LoadBackgroundReadsAPicture) {
    CTempFolder folder;
    CRgbImage picture;
    ASSERT_TRUE(picture.Create(40, 30, false));
    ASSERT_TRUE(picture.SaveBmp(folder.File("back.bmp")));
    CEffectProject project;
    project.ClearModified();
    ASSERT_TRUE(project.SetBackgroundPath(folder.File("back.bmp")));
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(project.GetBackgroundKind(), MediaKind::Still);
    EXPECT_EQ(project.BackgroundWidth(), 40);
    EXPECT_EQ(project.BackgroundHeight(), 30);
    EXPECT_EQ(project.BackgroundFrameCount(), 1);
    EXPECT_FALSE(project.IsAnimatedBackground());
    EXPECT_EQ(project.BackgroundLoadCount(), 1);
    EXPECT_EQ(std::count(project.BackgroundStamp().begin(), project.BackgroundStamp().end(), '-'), 6);

    EXPECT_FALSE(project.SetBackgroundPath(folder.File("gone.png")));
    EXPECT_EQ(project.BackgroundPath(), folder.File("back.bmp"));
    EXPECT_EQ(project.BackgroundLoadCount(), 1);
}

// A movie gives its header's size, rate and frames both as the background and as an effect's mask.
TEST(EffectProjectTest, AMovieGivesItsHeaderAsBackgroundAndAsMask) {
    CTempFolder folder;
    const std::string movie = folder.File("clip.swf");
    WriteMovie(movie, 160, 90);
    CEffectProject project;
    ASSERT_TRUE(project.SetBackgroundPath(movie));
    EXPECT_EQ(project.GetBackgroundKind(), MediaKind::Movie);
    EXPECT_EQ(project.BackgroundWidth(), 160);
    EXPECT_EQ(project.BackgroundHeight(), 90);
    EXPECT_EQ(project.BackgroundFrameCount(), 24);
    EXPECT_EQ(project.BackgroundFrameRate(), 12.0f);
    SMaskSourceFile mask;
    ASSERT_TRUE(CParticleEffect::ReadMaskSource(movie, mask));
    EXPECT_TRUE(mask.movie);
    EXPECT_EQ(mask.readWidth, 160);
    EXPECT_EQ(mask.height, 90);
    EXPECT_EQ(mask.frameCount, 24);
    EXPECT_EQ(mask.frameDelay, 12.0f);
}

TEST(EffectProjectTest, TextureRegistrySharesFilesWithoutRegardToCase) {
    CTextureRegistry registry;
    EXPECT_EQ(registry.Register("Anim.gif", 8), 0);
    EXPECT_EQ(registry.Register("Spark.bmp", 1), 8);
    EXPECT_EQ(registry.Find("SPARK.BMP"), 8);
    EXPECT_EQ(registry.Find("other.bmp"), -1);
}

// What a renderer uploads and draws with: each file once, the types that share it on the same
// names, nothing for a missing file.
TEST(EffectProjectTest, ARenderersTexturesShareFiles) {
    struct CCanvas : CParticleCanvas {
        std::vector<unsigned> uploaded;
        void UploadTexture(unsigned name, int, int, const std::uint8_t*) override { uploaded.push_back(name); }
        void BindTexture(unsigned) override {}
        void DrawSprite(const SSpriteQuad&) override {}
    } canvas;
    CEffectProject project;
    CTempFolder folder;
    CRgbImage picture;
    ASSERT_TRUE(picture.Create(8, 8, false));
    ASSERT_TRUE(picture.SaveBmp(folder.File("Spark.bmp")));
    CParticleEffect* effect = project.CreateEffect(0);
    CParticleType* first = effect->AddParticleType();
    CParticleType* second = effect->AddParticleType();
    CParticleType* missing = effect->AddParticleType();
    first->SetTexture(folder.File("Spark.bmp"));
    second->SetTexture(folder.File("Spark.bmp"));
    missing->SetTexture(folder.File("none.bmp"));
    CParticleTextures textures;
    EXPECT_EQ(textures.Register(project), 1);
    textures.Upload({42}, canvas);
    EXPECT_EQ(canvas.uploaded, (std::vector<unsigned>{42, 42}));
    EXPECT_EQ(textures.TextureForFrame(*first, 0), 42);
    EXPECT_EQ(textures.TextureForFrame(*second, 3), 42);
    EXPECT_EQ(textures.TextureForFrame(*missing, 0), -1);
    EXPECT_EQ(second->TextureFrameCount(), 1);
    EXPECT_EQ(missing->TextureFrameCount(), 0);
}

TEST(EffectProjectTest, LifeBoundsOfTheEffectModes) {
    CEffectProject project;
    project.CreateEffect(PresetIdOfName("Aurora"));
    EXPECT_FLOAT_EQ(project.MaxLifeSeconds(), 3.0f);
    EXPECT_EQ(project.MaxLifeFrames(), 60);
    EXPECT_EQ(project.IntroEndingEndFrame(), 59);
    project.SetEffectMode(EffectMode::Intro);
    EXPECT_EQ(project.MaxLifeFrames(), 0);
    EXPECT_EQ(project.IntroEndingEndFrame(), 0);
}

} // namespace
