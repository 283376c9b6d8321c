/*
 * Runs a publish job into a folder that already holds an earlier run's output, then compares
 * folder snapshots taken with ContentsOf. COutputProject sets up a project for one SFormatCase.
 * Its Publish feeds CNoiseFrames seeded so that a second run's files differ from the first's, and
 * CCancellingObserver can stop the run after a given number of progress reports. Each test loops
 * over kFormats in a fresh temporary folder, publishes once with seed 1, then disturbs a run with
 * seed 2 with a size limit, a cancel or a umask. It then checks what is left on disk.
 */
#include "project/EffectProject.h"
#include "publish/PublishFrameSource.h"
#include "publish/PublishJob.h"
#include "publish/PublishObserver.h"
#include "publish/PublishResultAssert.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

// Publishing over earlier output: a run that fails (a full disk) or is cancelled leaves every file
// it would have replaced as it was, and no temporary file; every file a run writes gets the
// permissions the user's umask gives a new file.

namespace {

namespace fs = std::filesystem;

// Frames of noise, different for every seed, so that files do not shrink to nothing and a second
// run's files differ from the first's.
class CNoiseFrames : public CPublishFrameSource {
public:
    // Width and height must be the project's publish size, which is why COutputProject::Publish
    // passes PublishWidth and PublishHeight.
    CNoiseFrames(int width, int height, unsigned seed) : width_(width), height_(height), seed_(seed) {}

    // There is no pre-build, so no pre-build progress is reported.
    SIoResult Start(const PrebuildProgress&) override { return SIoResult::Success(); }
    // Mixes seed and frame index into the start value, then steps a linear congruential generator
    // once per byte and keeps its top eight bits. Every frame of every seed therefore differs, and
    // the frames compress poorly.
    SIoResult RenderFrame(int index, CRgbImage& frame) override {
        frame.Create(width_, height_, true);
        unsigned state = seed_ * 7919u + static_cast<unsigned>(index) * 104729u;
        for (std::size_t i = 0; i < frame.ByteSize(); ++i) {
            state = state * 1664525u + 1013904223u;
            frame.Bits()[i] = static_cast<std::uint8_t>(state >> 24);
        }
        return SIoResult::Success();
    }

private:
    int width_, height_;
    unsigned seed_;
};

// Counts down one per progress report and asks to cancel only while the count is exactly zero. The
// default of -1 only goes further negative, so it never cancels; 3 cancels after the third report.
class CCancellingObserver : public CPublishObserver {
public:
    explicit CCancellingObserver(int framesBeforeCancel = -1) : framesLeft_(framesBeforeCancel) {}
    void Progress(int, const std::string&) override { --framesLeft_; }
    bool CancelRequested() override { return framesLeft_ == 0; }

private:
    int framesLeft_;
};

// Only format and name are needed; the defaults give a PNG sequence without alpha pictures and
// without a page.
struct SFormatCase {
    const char* name;
    PublishFormat format;
    ImageFormat imageFormat = ImageFormat::Png;
    bool alphaSeparately = false; // images: a separate alpha picture per frame
    bool html = false;            // a page beside the movie
};

// Covers every PublishFormat, each picture kind for ImageFiles, and the page for the three formats
// that write one beside the movie.
const SFormatCase kFormats[] = {
    {"avi", PublishFormat::Avi},
    {"swf with page", PublishFormat::Swf, ImageFormat::Png, false, true},
    {"flv", PublishFormat::Flv},
    {"gif", PublishFormat::GifAnimation},
    {"png with alpha pictures", PublishFormat::ImageFiles, ImageFormat::Png, true},
    {"jpeg", PublishFormat::ImageFiles, ImageFormat::Jpeg},
    {"bmp", PublishFormat::ImageFiles, ImageFormat::Bmp},
    {"tiff", PublishFormat::ImageFiles, ImageFormat::Tiff},
    {"webm with page", PublishFormat::WebM, ImageFormat::Png, false, true},
    {"mp4 with page", PublishFormat::Mp4, ImageFormat::Png, false, true},
    {"mov", PublishFormat::Mov},
};

using FolderContents = std::map<std::string, Bytes>;

// Snapshots a folder as file name to bytes; a missing folder gives an empty map. The map is
// ordered, so == compares names and contents, and a leftover temporary file shows up as an extra
// name.
FolderContents ContentsOf(const std::string& folder) {
    FolderContents contents;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            contents[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        }
    }
    return contents;
}

// A project publishing the case's format into folder at 32 x 24, 8 frames.
class COutputProject {
public:
    // The folder is created up front, because a movie format writes its file into OutputFolder's
    // parent path and the tests expect it to exist.
    COutputProject(const SFormatCase& test, const std::string& folder) {
        fs::create_directories(folder);
        project_.InitDefaults();
        project_.SetStageWidth(32);
        project_.SetStageHeight(24);
        project_.SetDuration(8);
        project_.EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(test.format);
            publish.SetImageFormat(test.imageFormat);
            publish.SetSaveAlphaSeparately(test.alphaSeparately);
            publish.SetCreateHtml(test.format, test.html);
            publish.SetMovieName("Movie");
            publish.SetOutputFolder(folder);
            // The ".out" extension is replaced by the format's own, so the movie is, for example,
            // Movie.avi.
            publish.SetOutputPath(folder + "/Movie.out");
        });
    }

    // The frames are sized from the project at call time, so they always match what the writer
    // expects.
    CPublishJob::SResult Publish(unsigned seed, CPublishObserver& observer) {
        CNoiseFrames frames(project_.PublishWidth(), project_.PublishHeight(), seed);
        CPublishJob job(project_, frames);
        return job.Run(observer);
    }
    // Runs to the end: the default observer never cancels.
    CPublishJob::SResult Publish(unsigned seed) {
        CCancellingObserver observer;
        return Publish(seed, observer);
    }
    // The file a failed run must name: the movie, or the first picture of a sequence.
    std::string FirstFile() const {
        if (project_.PublishSettings().ChosenFormat() != PublishFormat::ImageFiles) {
            return CPublishJob::OutputFilePath(project_, project_.PublishSettings().ChosenFormat());
        }
        // Indexed by the ImageFormat value, so this order must follow the enum's order. The first
        // picture is numbered 00000, giving for example Movie-00000.png.
        const char* const extensions[] = {".bmp", ".jpg", ".png", ".tif"};
        return project_.PublishSettings().OutputFolder() + "/Movie-00000" +
               extensions[static_cast<int>(project_.PublishSettings().Image().imageFormat)];
    }

private:
    CEffectProject project_;
};

// For each format, a second run with a size limit must fail, name its first file in the message
// and leave the folder byte for byte as the first run left it.
TEST(OutputReplacementTest, AFullDiskLeavesTheEarlierOutputAsItWas) {
    for (const SFormatCase& test : kFormats) {
        SCOPED_TRACE(test.name);
        CTempFolder folder;
        COutputProject project(test, folder.File("out"));
        ASSERT_TRUE(Completed(project.Publish(1)));
        const FolderContents before = ContentsOf(folder.File("out"));
        // The limit is half the largest file of the first run, and it holds only inside the block
        // around the second run.
        std::size_t largest = 0;
        for (const auto& [name, bytes] : before) {
            largest = std::max(largest, bytes.size());
        }
        CPublishJob::SResult result;
        {
            const CFileSizeLimit fullDisk(largest / 2);
            result = project.Publish(2);
        }
        EXPECT_EQ(result.outcome, CPublishJob::Failed);
        EXPECT_NE(result.failure.message.find(project.FirstFile()), std::string::npos)
            << result.failure.message;
        // Seed 2 makes every new file differ from the old one, so an unchanged snapshot means no
        // file was replaced.
        EXPECT_TRUE(ContentsOf(folder.File("out")) == before) << "files changed, or a temporary file is left";
    }
}

// A movie stays as it was; a picture sequence keeps, picture by picture, the old file or a whole
// new one.
TEST(OutputReplacementTest, ACancelledRunLeavesNoHalfWrittenFile) {
    for (const SFormatCase& test : kFormats) {
        SCOPED_TRACE(test.name);
        CTempFolder folder;
        COutputProject project(test, folder.File("out"));
        COutputProject reference(test, folder.File("reference"));
        ASSERT_TRUE(Completed(project.Publish(1)));
        ASSERT_TRUE(Completed(reference.Publish(2)));
        const FolderContents before = ContentsOf(folder.File("out"));
        const FolderContents complete = ContentsOf(folder.File("reference"));
        CCancellingObserver cancelAfterThreeFrames(3);
        EXPECT_EQ(project.Publish(2, cancelAfterThreeFrames).outcome, CPublishJob::Cancelled);
        const FolderContents after = ContentsOf(folder.File("out"));
        // A movie must be exactly the old one; a sequence may mix old and complete new pictures,
        // but nothing in between.
        if (test.format != PublishFormat::ImageFiles) {
            EXPECT_TRUE(after == before);
            continue;
        }
        // Equal counts also mean no picture of seed 2's run appeared under a new name.
        ASSERT_EQ(after.size(), before.size()) << "a temporary file is left";
        for (const auto& [name, bytes] : after) {
            EXPECT_TRUE(bytes == before.at(name) || bytes == complete.at(name)) << name;
        }
    }
}

// With umask 027 a new file created with mode 0666 ends up 0640, so every output file must have
// exactly that mode, special bits included.
TEST(OutputReplacementTest, EveryFileGetsThePermissionsOfTheUmask) {
    // The previous umask is kept so it can be put back after the loop.
    const mode_t saved = ::umask(027);
    for (const SFormatCase& test : kFormats) {
        SCOPED_TRACE(test.name);
        CTempFolder folder;
        COutputProject project(test, folder.File("out"));
        ASSERT_TRUE(Completed(project.Publish(1)));
        for (const auto& entry : fs::directory_iterator(folder.File("out"))) {
            struct stat status {};
            ::stat(entry.path().c_str(), &status);
            EXPECT_EQ(status.st_mode & 07777, 0640u) << entry.path().filename();
        }
    }
    ::umask(saved);
}

} // namespace
