/*
 * Golden-output tests for every publish format, plus consistency checks on the format tables. Each
 * golden case sets up a small project with SetUpProject. It builds the sink that the format's
 * writer entry makes and feeds it the particle frames while the process is pinned to one CPU. It
 * then compares FolderChecksum of the output folder with a stored value. The two table tests check
 * each OutputFormats and ImageFileFormats entry for the facts it needs, a matching writer and a
 * golden case, using HasGoldenCase against kGoldenCases.
 */
#include "publish/OutputFormats.h"
#include "base/Checksum.h"
#include "project/EffectProject.h"
#include "publish/ParticleFrames.h"
#include "support/FileContents.h"
#include "support/IoResultAssert.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// Publish size and frame count shared by SetUpProject and WriteParticleFrames, so the sink is
// configured for exactly the frames it receives.
constexpr int kWidth = 48;
constexpr int kHeight = 32;
constexpr int kFrames = 6;

// One golden case: a small project published through the writer the format's table entry makes,
// and the checksum of every file it leaves in the output folder.
struct Case {
    const char* name;
    PublishFormat format;
    // Compared only for PublishFormat::ImageFiles; the other cases carry Png, which HasGoldenCase
    // ignores for them.
    ImageFormat picture; // for a folder of pictures
    bool transparent;
    // The value FolderChecksum must give for this case's output folder; a failing test prints the
    // value it got in hex.
    std::uint64_t checksum;
};

// One entry per PublishFormat plus one per picture kind for ImageFiles; the names become the test
// names, so they use only letters, digits and underscores.
const Case kGoldenCases[] = {
    {"avi", PublishFormat::Avi, ImageFormat::Png, true, 0xd162e59bc02cef74ull},
    {"swf", PublishFormat::Swf, ImageFormat::Png, false, 0xab3825c96ce511a6ull},
    {"flv", PublishFormat::Flv, ImageFormat::Png, false, 0xec2497d7131a0726ull},
    {"images_bmp", PublishFormat::ImageFiles, ImageFormat::Bmp, true, 0x46e9a6be2e2ce1e5ull},
    {"images_jpeg", PublishFormat::ImageFiles, ImageFormat::Jpeg, false, 0x81841cb230135941ull},
    {"images_png", PublishFormat::ImageFiles, ImageFormat::Png, true, 0x40cdaca81dd30e72ull},
    {"images_tiff", PublishFormat::ImageFiles, ImageFormat::Tiff, true, 0x65565a86aa0f2fc4ull},
    {"gif", PublishFormat::GifAnimation, ImageFormat::Png, true, 0xcde78c4708d41caeull},
    {"webm", PublishFormat::WebM, ImageFormat::Png, true, 0x5dbdb861582796b8ull},
    {"mp4", PublishFormat::Mp4, ImageFormat::Png, false, 0x243bae40f140fe0aull},
    {"mov", PublishFormat::Mov, ImageFormat::Png, true, 0x7842af8efbc35f1eull},
};

// libx264 and libvpx split the work by the number of cores they see, and their bytes follow the
// split; on one core every machine gives the same bytes.
class CSingleCore {
public:
    // Saves the current affinity, then builds a set holding only the lowest-numbered CPU in it and
    // applies it to the calling thread (pid 0).
    CSingleCore() {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        // Threads the encoders start after this point inherit the single-CPU mask.
        sched_setaffinity(0, sizeof one, &one);
    }
    // Restores the mask saved in the constructor, so later tests run on every CPU again.
    ~CSingleCore() { sched_setaffinity(0, sizeof before_, &before_); }
    CSingleCore(const CSingleCore&) = delete;
    CSingleCore& operator=(const CSingleCore&) = delete;

private:
    cpu_set_t before_{};
};

// Folds each file's name and then its bytes into one running value, so a renamed, added, missing
// or changed file all change the result, and so does the order FileNamesIn returns the names in.
std::uint64_t FolderChecksum(const std::string& folder) {
    std::uint64_t checksum = kFnv1aStart;
    for (const std::string& name : FileNamesIn(folder)) {
        checksum = Fnv1a(checksum, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
        const Bytes bytes = ReadFileBytes(folder + "/" + name);
        checksum = Fnv1a(checksum, bytes.data(), bytes.size());
    }
    return checksum;
}

// Size, background and the picture and output settings are all set on the case's own format, so
// another format's settings cannot leak into the result.
void SetUpProject(CEffectProject& project, const Case& c, const std::string& folder) {
    project.SetDuration(kFrames);
    project.EditPublish([&](CPublishSettings& publish) {
        publish.ChooseFormat(c.format);
        // With the project size and aspect ratio both off, the 48 x 32 set below is the size the
        // writer uses unchanged.
        publish.SetUseProjectSize(c.format, false);
        publish.SetKeepAspect(c.format, false);
        publish.SetWidth(c.format, kWidth);
        publish.SetHeight(c.format, kHeight);
    });
    // A transparent case asks for a transparent background; otherwise the workspace background is
    // used.
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetBackground(c.format,
                              c.transparent ? PublishBackground::Transparent : PublishBackground::Workspace);
    });
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetImageFormat(c.picture);
        publish.SetOutputFolder(folder);
        // A movie writer works out its own file name from this path, so everything lands in
        // folder.
        publish.SetOutputPath(folder + "/Movie");
    });
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a Case in
// failure messages as its name alone.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class FormatGolden : public testing::TestWithParam<Case> {};

} // namespace

// Writes the case's output into a fresh temporary folder and requires its checksum to match the
// stored one.
TEST_P(FormatGolden, OutputIsUnchanged) {
    const Case& c = GetParam();
    CTempFolder folder;
    CEffectProject project;
    SetUpProject(project, c, folder.Path());
    // Guards against a format that ignores the background setting: the frames are drawn
    // transparent or not by c.transparent, and the project must agree.
    ASSERT_EQ(project.PublishIsTransparent(), c.transparent);
    {
        // The sink is declared after oneCore, so it is destroyed before the affinity is restored
        // and any encoding it finishes on destruction still runs on one CPU.
        const CSingleCore oneCore;
        const std::unique_ptr<CFrameSink> sink = FindFormatWriter(c.format)->makeSink(project);
        ASSERT_TRUE(Succeeded(WriteParticleFrames(*sink, kWidth, kHeight, kFrames, c.transparent)));
    }
    const std::uint64_t checksum = FolderChecksum(folder.Path());
    // When the output changes on purpose, the printed hex value is what goes into kGoldenCases.
    EXPECT_EQ(checksum, c.checksum) << std::hex << "0x" << checksum;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatGolden, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<Case>& golden) { return golden.param.name; });

// Outside ImageFiles only the format must match; for ImageFiles the picture kind must match as
// well.
bool HasGoldenCase(PublishFormat format, ImageFormat picture) {
    return std::any_of(std::begin(kGoldenCases), std::end(kGoldenCases), [&](const Case& c) {
        return c.format == format && (format != PublishFormat::ImageFiles || c.picture == picture);
    });
}

// Everything a format needs, checked once for every entry, so that a format joins the table
// whole or fails here: a new format without a writer or a golden case included.
TEST(OutputFormatTable, EveryFormatHasItsFactsAWriterAndAGoldenCase) {
    std::set<std::string> words;
    std::set<int> pagePlaces;
    for (std::size_t index = 0; index < OutputFormats().size(); ++index) {
        const SOutputFormat& format = OutputFormats()[index];
        SCOPED_TRACE(format.name);
        // The entry at index i must describe the PublishFormat whose value is i, so the table can
        // be indexed by the enum.
        EXPECT_EQ(static_cast<std::size_t>(format.format), index) << "the table follows PublishFormat";
        EXPECT_TRUE(words.insert(format.name).second) << "a word of its own";
        EXPECT_FALSE(std::string(format.name).empty());
        EXPECT_FALSE(std::string(format.description).empty());
        EXPECT_FALSE(std::string(format.choiceText).empty());
        // Each format needs its own place on the page; with the check after the loop, the largest
        // place is the count minus one.
        EXPECT_TRUE(pagePlaces.insert(format.pagePlace).second) << "a place of its own on the page";
        // A folder-writing format has no single file to filter for. A file format's filter must
        // contain its extension as a pattern, for example "(*.avi)" for ".avi".
        if (format.WritesFolder()) {
            EXPECT_STREQ(format.fileFilter, "");
        } else {
            EXPECT_EQ(format.extension[0], '.');
            EXPECT_NE(std::string(format.fileFilter).find(std::string("(*") + format.extension + ")"),
                      std::string::npos);
        }
        // A format that carries alpha must also accept a transparent background; carriesAlpha with
        // takesTransparent false fails.
        EXPECT_TRUE(format.carriesAlpha <= format.rules.takesTransparent);
        const SFormatWriter* writer = FindFormatWriter(format.format);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->format, format.format) << "the writers follow PublishFormat";
        EXPECT_NE(writer->makeSink, nullptr);
        EXPECT_TRUE(HasGoldenCase(format.format, ImageFormat::Png)) << "no golden case";
    }
    // Every format found its writer above, so a higher writer count means a writer whose format is
    // not in the table.
    EXPECT_EQ(FormatWriters().size(), OutputFormats().size()) << "a writer without a format";
    EXPECT_EQ(*std::prev(pagePlaces.end()), static_cast<int>(OutputFormats().size()) - 1);
}

TEST(OutputFormatTable, EveryKindOfPictureHasItsFactsAndAGoldenCase) {
    std::set<std::string> words;
    for (const SImageFileFormat& picture : ImageFileFormats()) {
        SCOPED_TRACE(picture.name);
        EXPECT_TRUE(words.insert(picture.name).second);
        EXPECT_EQ(picture.extension[0], '.');
        EXPECT_FALSE(std::string(picture.description).empty());
        EXPECT_FALSE(std::string(picture.choiceText).empty());
        // The lookup must return this very table entry, not a copy or another entry with the same
        // format.
        EXPECT_EQ(FindImageFileFormat(picture.format), &picture);
        EXPECT_TRUE(HasGoldenCase(PublishFormat::ImageFiles, picture.format)) << "no golden case";
    }
    // The word list and the picture table must have the same number of entries.
    EXPECT_EQ(ImageFormatWords().size(), ImageFileFormats().size()) << "values without a gap";
}
