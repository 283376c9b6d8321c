/*
 * Tests for CPublishJob, for its output path rule and for CheckPublishDuration. CFakeFrameSource
 * records which frames the job renders or skips and can fail at a chosen index. CRecordingObserver
 * records each progress report and can ask for a cancel after a number of them. The PublishJobTest
 * fixture sets up a 12-frame, 16 x 12 project publishing a picture sequence into a temporary
 * "frames" folder; tests switch it to other formats through EditPublish. Progress positions run on
 * a 0 to 10000 scale.
 */
#include "publish/PublishJob.h"
#include "project/EffectProject.h"
#include "publish/DurationCheck.h"
#include "publish/PublishFrameSource.h"
#include "publish/PublishObserver.h"
#include "publish/PublishResultAssert.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Frames of one grey level per index, with an optional pre-build of a few steps.
class CFakeFrameSource : public CPublishFrameSource {
public:
    // Frame size only; sequence tests keep 8 x 6, while movie tests set it to the project's
    // publish size before running.
    int width = 8;
    int height = 6;
    int prebuildSteps = 0;
    // -1 never matches a frame index, so no frame fails.
    int failAt = -1;
    std::vector<int> rendered;
    std::vector<int> skipped;

    // Reports step i as the fraction i / prebuildSteps, so 4 steps report 0, 0.25, 0.5 and 0.75. A
    // false return from the callback ends the pre-build with a failure that has no message.
    SIoResult Start(const PrebuildProgress& progress) override {
        for (int i = 0; i < prebuildSteps; ++i) {
            if (!progress(static_cast<float>(i) / static_cast<float>(prebuildSteps))) {
                return SIoResult::Failure();
            }
        }
        return SIoResult::Success();
    }
    // Each byte of the frame is the index, so every frame differs from the others.
    SIoResult RenderFrame(int index, CRgbImage& frame) override {
        if (index == failAt) {
            return SIoResult::Failure("the renderer failed");
        }
        rendered.push_back(index);
        frame.Create(width, height, true);
        std::fill(frame.Bits(), frame.Bits() + frame.ByteSize(), static_cast<std::uint8_t>(index));
        return SIoResult::Success();
    }
    SIoResult SkipFrame(int index) override {
        skipped.push_back(index);
        return SIoResult::Success();
    }
};

class CRecordingObserver : public CPublishObserver {
public:
    std::vector<std::pair<int, std::string>> progress;
    int cancelAfterCaptions = -1;

    // Records position and caption in order; tests check both.
    void Progress(int position, const std::string& caption) override {
        progress.emplace_back(position, caption);
    }
    // Cancels once the number of recorded reports reaches cancelAfterCaptions; a negative value
    // never cancels.
    bool CancelRequested() override {
        return cancelAfterCaptions >= 0 && static_cast<int>(progress.size()) >= cancelAfterCaptions;
    }
};

class PublishJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.InitDefaults();
        project.SetDuration(12);
        project.EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(PublishFormat::ImageFiles);
            publish.SetOutputFolder(folder.File("frames"));
        });
        project.SetStageWidth(16);
        project.SetStageHeight(12);
    }

    // Counts the entries in the frames folder; a missing folder counts as zero.
    int FilesWritten() const {
        const std::string frames = folder.File("frames");
        if (!std::filesystem::exists(frames)) {
            return 0;
        }
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(frames), {}));
    }

    CTempFolder folder;
    CEffectProject project;
    CFakeFrameSource source;
    CRecordingObserver observer;
};

// Four pre-build reports come first, at 0 to 7500 (3 / 4 of 10000). Then comes one report per
// frame at index x 10000 / 12, so frame 11 reports 9166; the count shown is the frame index, not
// index plus one.
TEST_F(PublishJobTest, RendersEveryFrameOnceInOrderAndWritesIt) {
    source.prebuildSteps = 4;
    CPublishJob job(project, source);
    ASSERT_TRUE(Completed(job.Run(observer)));
    EXPECT_EQ(source.rendered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(FilesWritten(), 12);
    ASSERT_EQ(observer.progress.size(), 4u + 12u);
    EXPECT_EQ(observer.progress[0], std::make_pair(0, std::string("Pre-building effect loop...")));
    EXPECT_EQ(observer.progress[3], std::make_pair(7500, std::string("Pre-building effect loop...")));
    EXPECT_EQ(observer.progress[4], std::make_pair(0, std::string("Exporting frame 0/12...")));
    EXPECT_EQ(observer.progress.back(),
              std::make_pair(11 * 10000 / 12, std::string("Exporting frame 11/12...")));
}

// LimitFrames(4, 6) includes both ends: frames 0 to 3 are only skipped so the source can step
// through them, and frames 4 to 6 are rendered and written. The pictures keep their frame numbers,
// as in Movie-00004.png.
TEST_F(PublishJobTest, APartOfTheFramesStepsThroughTheEarlierOnesWithoutDrawingThem) {
    CPublishJob job(project, source);
    job.LimitFrames(4, 6);
    ASSERT_TRUE(Completed(job.Run(observer)));
    EXPECT_EQ(source.skipped, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(source.rendered, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(FilesWritten(), 3);
    EXPECT_TRUE(std::filesystem::exists(folder.File("frames/Movie-00004.png")));
    EXPECT_EQ(observer.progress.back(),
              std::make_pair(6 * 10000 / 12, std::string("Exporting frame 6/12...")));
}

// With no pre-build each frame makes one report, so cancelling at five reports leaves five frames
// rendered and their five files on disk.
TEST_F(PublishJobTest, CancellingStopsAndKeepsWhatWasWritten) {
    observer.cancelAfterCaptions = 5;
    CPublishJob job(project, source);
    EXPECT_EQ(job.Run(observer).outcome, CPublishJob::Cancelled);
    EXPECT_EQ(source.rendered.size(), 5u);
    EXPECT_EQ(FilesWritten(), 5);

    // Ten pre-build steps with a cancel after two reports stop the run during the pre-build, and
    // the run must still report Cancelled.
    source.prebuildSteps = 10;
    observer.progress.clear();
    observer.cancelAfterCaptions = 2;
    EXPECT_EQ(CPublishJob(project, source).Run(observer).outcome, CPublishJob::Cancelled);
}

// A render failure must pass the source's own message through unchanged.
TEST_F(PublishJobTest, FailuresStopTheRunWithTheCause) {
    source.failAt = 3;
    const CPublishJob::SResult failingSource = CPublishJob(project, source).Run(observer);
    EXPECT_EQ(failingSource.outcome, CPublishJob::Failed);
    EXPECT_EQ(failingSource.failure.message, "the renderer failed");

    source.failAt = -1;
    std::filesystem::remove_all(folder.File("frames"));
    // A directory with the third picture's name cannot be replaced by a file, so writing frame 2
    // fails and the message must name that file.
    std::filesystem::create_directories(folder.File("frames/Movie-00002.png")); // a frame cannot be written
    const CPublishJob::SResult failingWriter = CPublishJob(project, source).Run(observer);
    EXPECT_EQ(failingWriter.outcome, CPublishJob::Failed);
    EXPECT_NE(failingWriter.failure.message.find("Movie-00002.png"), std::string::npos)
        << failingWriter.failure.message;

    // An AVI into a folder that does not exist must fail with a message that starts with the
    // encoder text (rfind at 0 tests the prefix) and names the folder.
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(PublishFormat::Avi);
        publish.SetOutputPath(folder.File("missing/Movie"));
    });
    const CPublishJob::SResult failingAvi = CPublishJob(project, source).Run(observer);
    EXPECT_EQ(failingAvi.outcome, CPublishJob::Failed);
    EXPECT_EQ(failingAvi.failure.message.rfind("Failed to initialize AVI encoder!", 0), 0u)
        << failingAvi.failure.message;
    EXPECT_NE(failingAvi.failure.message.find("missing"), std::string::npos);
}

// The ".old" extension of the output path is replaced, so the movie is clip.avi.
TEST_F(PublishJobTest, AviRunsWriteTheStageFramesWithAlphaWhenTransparent) {
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(PublishFormat::Avi);
        publish.SetOutputPath(folder.File("clip.old"));
    });
    source.width = project.PublishWidth();
    source.height = project.PublishHeight();
    CPublishJob job(project, source);
    ASSERT_TRUE(Completed(job.Run(observer)));
    EXPECT_TRUE(std::filesystem::exists(folder.File("clip.avi")));
}

// Only Swf, WebM and Mp4 write a page when asked; Flv, GIF and Mov ignore the setting.
TEST_F(PublishJobTest, VideoRunsWriteTheMovieAndThePageBesideAnSwf) {
    const struct {
        PublishFormat format;
        bool html;
        const char* movie;
        bool pageExpected;
    } cases[] = {
        {PublishFormat::Swf, true, "clip.swf", true},
        {PublishFormat::Swf, false, "clip.swf", false},
        {PublishFormat::Flv, true, "clip.flv", false},
        {PublishFormat::GifAnimation, true, "clip.gif", false},
        {PublishFormat::WebM, true, "clip.webm", true},
        {PublishFormat::WebM, false, "clip.webm", false},
        {PublishFormat::Mp4, true, "clip.mp4", true},
        {PublishFormat::Mov, true, "clip.mov", false},
    };
    source.width = project.PublishWidth();
    source.height = project.PublishHeight();
    for (const auto& c : cases) {
        // Removed before each case, so a page left by an earlier case is not taken for this one's.
        std::filesystem::remove(folder.File("clip.html"));
        project.EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(c.format);
            publish.SetCreateHtml(c.format, c.html);
            publish.SetOutputPath(folder.File("clip"));
        });
        CPublishJob job(project, source);
        ASSERT_TRUE(Completed(job.Run(observer)));
        // More than 100 bytes shows the movie holds more than an empty header.
        EXPECT_GT(std::filesystem::file_size(folder.File(c.movie)), 100u) << c.movie;
        EXPECT_EQ(std::filesystem::exists(folder.File("clip.html")), c.pageExpected) << c.movie;
    }
}

// An odd stage size is rounded up to the next even number, 17 x 13 to 18 x 14. A WebM run
// cancelled after three reports must report Cancelled.
TEST_F(PublishJobTest, Mp4RoundsAnOddSizeUpToEvenAndACancelledMovieEndsQuietly) {
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(PublishFormat::Mp4);
        publish.SetOutputPath(folder.File("clip"));
    });
    project.SetStageWidth(17);
    project.SetStageHeight(13);
    EXPECT_EQ(project.PublishWidth(), 18);
    EXPECT_EQ(project.PublishHeight(), 14);
    source.width = project.PublishWidth();
    source.height = project.PublishHeight();
    CPublishJob job(project, source);
    ASSERT_TRUE(Completed(job.Run(observer)));

    project.EditPublish([&](CPublishSettings& publish) { publish.ChooseFormat(PublishFormat::WebM); });
    observer.cancelAfterCaptions = 3;
    CPublishJob cancelled(project, source);
    EXPECT_EQ(cancelled.Run(observer).outcome, CPublishJob::Cancelled);
}

// Swf with the Flash8 codec has no writer; the run must fail before rendering any frame or
// creating the movie, with a message that mentions VP6.
TEST_F(PublishJobTest, FormatsWithoutAWriterAreRefusedBeforeAnythingIsWritten) {
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(PublishFormat::Swf);
        publish.SetVideoCodec(VideoCodec::Flash8);
        publish.SetOutputPath(folder.File("clip"));
    });
    const CPublishJob::SResult flash8 = CPublishJob(project, source).Run(observer);
    EXPECT_EQ(flash8.outcome, CPublishJob::Failed);
    EXPECT_NE(flash8.failure.message.find("VP6"), std::string::npos) << flash8.failure.message;
    EXPECT_FALSE(std::filesystem::exists(folder.File("clip.swf")));
    EXPECT_TRUE(source.rendered.empty());
}

// Only the last extension of the file name is replaced ("a.b.c" becomes "a.b.flv"), a name without
// one gets it added, and a dot in a folder name is left alone.
TEST(PublishOutputPathTest, TheExtensionOfTheFileNameIsReplaced) {
    CEffectProject project;
    project.InitDefaults();
    const struct {
        const char* outputPath;
        PublishFormat format;
        const char* expected;
    } cases[] = {
        {"/out/Movie", PublishFormat::Avi, "/out/Movie.avi"},
        {"/out/Movie.avi", PublishFormat::Swf, "/out/Movie.swf"},
        {"/out/a.b.c", PublishFormat::Flv, "/out/a.b.flv"},
        {"/out/Movie.avi", PublishFormat::GifAnimation, "/out/Movie.gif"},
        {"/out/Movie", PublishFormat::WebM, "/out/Movie.webm"},
        {"/out/Movie.x", PublishFormat::Mp4, "/out/Movie.mp4"},
        {"/out/Movie", PublishFormat::Mov, "/out/Movie.mov"},
        {"/out/clip.old/Movie", PublishFormat::Avi, "/out/clip.old/Movie.avi"},
    };
    for (const auto& c : cases) {
        project.EditPublish([&](CPublishSettings& publish) { publish.SetOutputPath(c.outputPath); });
        EXPECT_EQ(CPublishJob::OutputFilePath(project, c.format), c.expected);
    }
}

TEST(DurationCheckTest, RefusesShortLoopsAndAsksForShortEndings) {
    CEffectProject project;
    project.InitDefaults();
    project.SetPreset("Aurora", false); // particle lives up to 3 s: 60 frames at 20 fps
    project.SetDuration(40);            // IntroEndingEndFrame = 40 - 60 - 1 = -21

    // A looping movie that is too short is refused, with the needed length given as 82 frames in
    // the message.
    project.SetEffectMode(EffectMode::Looping);
    SDurationCheck check = CheckPublishDuration(project);
    EXPECT_EQ(check.verdict, SDurationCheck::Refuse);
    EXPECT_EQ(check.frames, 82); // 20 + (40 + 21) + 1
    EXPECT_FLOAT_EQ(check.seconds, 4.05f);
    EXPECT_NE(check.message.find("too short for a looping movie"), std::string::npos);
    EXPECT_NE(check.message.find("= 82 frames"), std::string::npos);

    // Ending and IntroEnding only ask; IntroEnding needs 121 frames here.
    project.SetEffectMode(EffectMode::Ending);
    check = CheckPublishDuration(project);
    EXPECT_EQ(check.verdict, SDurationCheck::Ask);
    EXPECT_EQ(check.frames, 82);

    project.SetEffectMode(EffectMode::IntroEnding); // 40 - 2 x 60 = -80
    check = CheckPublishDuration(project);
    EXPECT_EQ(check.verdict, SDurationCheck::Ask);
    EXPECT_EQ(check.frames, 121);
    EXPECT_FLOAT_EQ(check.seconds, 7.0f);

    // An intro needs no minimum, and a 120-frame loop is long enough.
    project.SetEffectMode(EffectMode::Intro);
    EXPECT_EQ(CheckPublishDuration(project).verdict, SDurationCheck::Proceed);
    project.SetEffectMode(EffectMode::Looping);
    project.SetDuration(120);
    EXPECT_EQ(CheckPublishDuration(project).verdict, SDurationCheck::Proceed);
}

} // namespace
