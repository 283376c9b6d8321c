/*
 * Checks the movie file writer end to end for WebM, MP4 and MOV. Its files are probed and decoded
 * through FFmpeg helpers and compared with the source frames. Each format is published twice to
 * catch reads of memory never written, and files are checked for index placement and the companion
 * HTML page. Writers are also driven into refusals, a full disk and cancellation. Each writer is
 * built from settings naming path, format, size and rate, then fed particle frames through
 * WriteAll; the disk and cancel tests also call Open and Write directly.
 */
#include "publish/MovieFileWriter.h"

#include "publish/ParticleFrames.h"
#include "support/FileSizeLimit.h"
#include "support/IoResultAssert.h"
#include "support/MovieProbe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>

namespace {

// 96 x 64 is 6 x 4 macroblocks of 16 pixels and even in both directions, as MP4 requires.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrameCount = 12;

SIoResult WriteAll(CMovieFileWriter& writer, bool transparent, int frames = kFrameCount) {
    return WriteParticleFrames(writer, kWidth, kHeight, frames, transparent);
}

std::string FileText(const std::string& path) {
    // Reads the whole file as bytes; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string MessageOf(const CMovieFileWriter::SSettings& settings) {
    // Expects Open to refuse. A writer that opens by mistake fails here and yields an empty
    // message.
    CMovieFileWriter writer(settings);
    const SIoResult refused = writer.Open();
    EXPECT_FALSE(refused);
    return refused.message;
}

} // namespace

TEST(MovieFileWriterTest, FfmpegReadsEveryFrameWithItsColorAndAlpha) {
    // Each case gives the codec, pixel format and rational frame rate the probe must report, e.g.
    // 29.97 as 30000/1001. alphaDecoder is empty where alpha is not checked, as for MP4, whose
    // yuv420p has no alpha plane. The floors are minimum PSNR values.
    const struct {
        const SMovieFormat* format;
        bool transparent;
        float rate;
        const char* codec;
        const char* pixelFormat;
        const char* frameRate;
        const char* alphaDecoder; // "" when the movie has no alpha
        double colorFloor;
        double alphaFloor;
    } cases[] = {
        {&MovieFormats::WebM, false, 25.0f, "vp9", "yuv420p", "25/1", "", 30, 0},
        {&MovieFormats::WebM, true, 25.0f, "vp9", "yuv420p", "25/1", "libvpx-vp9", 30, 30},
        {&MovieFormats::Mp4, false, 29.97f, "h264", "yuv420p", "30000/1001", "", 32, 0},
        {&MovieFormats::Mp4, true, 25.0f, "h264", "yuv420p", "25/1", "", 32, 0},
        {&MovieFormats::Mov, false, 25.0f, "prores", "yuv444p12le", "25/1", "", 38, 0},
        {&MovieFormats::Mov, true, 24.0f, "prores", "yuva444p12le", "24/1", "prores", 38, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format->Name() << ", transparent " << c.transparent);
        CTempFolder folder;
        const std::string path = folder.File(std::string("movie") + c.format->Extension());
        CMovieFileWriter writer({path, c.format, kWidth, kHeight, c.rate, 1, c.transparent});
        ASSERT_TRUE(Succeeded(WriteAll(writer, c.transparent)));

        const std::optional<SVideoFacts> facts = ProbeVideo(path);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->codec, c.codec);
        EXPECT_EQ(facts->pixelFormat, c.pixelFormat);
        EXPECT_EQ(facts->width, kWidth);
        EXPECT_EQ(facts->height, kHeight);
        EXPECT_EQ(facts->frameCount, kFrameCount);
        EXPECT_EQ(facts->frameRate, c.frameRate);

        // Alpha is compared only when a decoder for it is named.
        const bool withAlpha = *c.alphaDecoder != '\0';
        const SDecodedMovie movie = DecodeMovie(path, kWidth, kHeight, c.alphaDecoder);
        ASSERT_TRUE(DecodedCleanly(movie, kFrameCount)) << movie.errors;
        for (int i = 0; i < kFrameCount; ++i) {
            // TopRowFirst puts the source in the row order of the decoded frames before the PSNR
            // checks.
            const std::vector<std::uint8_t> source =
                TopRowFirst(ParticleFrame(kWidth, kHeight, i, c.transparent));
            EXPECT_GE(ColorPsnr(movie.frames[i], source), c.colorFloor) << "frame " << i;
            if (withAlpha) {
                EXPECT_GE(AlphaPsnr(movie.frames[i], source), c.alphaFloor) << "frame " << i;
            }
        }
    }
}

// A second publish in one session reuses memory the first one left behind; an encoder that reads
// memory it never wrote would make the two files differ. Every allocation of each run starts filled
// with a byte of its own, so leftovers show whatever ran before. 96 pixels are 6 macroblocks, not a
// multiple of the 8 that wide vector code takes at a time.
TEST(MovieFileWriterTest, PublishingTheSameFramesTwiceInOneProcessGivesTheSameBytes) {
    const struct {
        const SMovieFormat* format;
        bool transparent;
    } cases[] = {
        {&MovieFormats::WebM, true},
        {&MovieFormats::Mp4, false},
        {&MovieFormats::Mov, true},
    };
    constexpr int kLeftoverBytes[] = {0x55, 0xaa};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format->Name());
        CTempFolder folder;
        std::string published[2];
        for (int run = 0; run < 2; ++run) {
            const std::string path = folder.File("run" + std::to_string(run) + c.format->Extension());
            // M_PERTURB makes glibc fill new and freed allocations with bytes derived from this
            // value. The value differs per run, so any byte read before being written would differ
            // between the two files.
            mallopt(M_PERTURB, kLeftoverBytes[run]);
            {
                // The scope ends the writer before its file is read back.
                CMovieFileWriter writer({path, c.format, kWidth, kHeight, 25.0f, 2, c.transparent});
                EXPECT_TRUE(Succeeded(WriteAll(writer, c.transparent)));
            }
            // Switched off again so later tests allocate normally.
            mallopt(M_PERTURB, 0);
            published[run] = FileText(path);
        }
        EXPECT_FALSE(published[0].empty());
        // EXPECT_TRUE on == keeps the binary contents out of the failure message, which shows only
        // the two sizes.
        EXPECT_TRUE(published[0] == published[1])
            << published[0].size() << " and " << published[1].size() << " bytes";
    }
}

TEST(MovieFileWriterTest, Mp4AndMovKeepTheirIndexAtTheFront) {
    for (const SMovieFormat* format : {&MovieFormats::Mp4, &MovieFormats::Mov}) {
        CTempFolder folder;
        const std::string path = folder.File("movie.mp4");
        CMovieFileWriter writer({path, format, kWidth, kHeight, 25.0f, 2, false});
        ASSERT_TRUE(Succeeded(WriteAll(writer, false)));
        const std::string bytes = FileText(path);
        // Both formats use a .mp4 name, so the extension plays no part; the moov index must come
        // before the mdat media data.
        EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << format->Name();
    }
}

TEST(MovieFileWriterTest, WebMAndMp4GetAPageWithALoopingVideo) {
    const struct {
        const SMovieFormat* format;
        const char* source; // the page's <source> element, "" when no page is written
    } cases[] = {
        {&MovieFormats::WebM, "<source src=\"clip &amp; co.webm\" type=\"video/webm\">"},
        {&MovieFormats::Mp4, "<source src=\"clip &amp; co.mp4\" type=\"video/mp4\">"},
        {&MovieFormats::Mov, ""},
    };
    for (const auto& c : cases) {
        CTempFolder folder;
        // The space and ampersand in the name force the page to write &amp; in the source, and the
        // page takes the movie's name with .html and red as its background.
        CMovieFileWriter writer({folder.File(std::string("clip & co") + c.format->Extension()), c.format,
                                 kWidth, kHeight, 25.0f, 2, false, true, MakeColorRef(255, 0, 0)});
        ASSERT_TRUE(Succeeded(WriteAll(writer, false, 2)));
        EXPECT_EQ(writer.HtmlPath(), folder.File("clip & co.html"));
        const std::string page = FileText(writer.HtmlPath());
        // Reading the missing MOV page just gave an empty string, so reading before this check is
        // harmless.
        if (*c.source == '\0') {
            EXPECT_FALSE(std::filesystem::exists(writer.HtmlPath())) << c.format->Name();
            continue;
        }
        EXPECT_NE(page.find(c.source), std::string::npos) << page;
        EXPECT_NE(page.find("<video width=\"96\" height=\"64\" autoplay loop muted playsinline>"),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find("background: #ff0000"), std::string::npos) << page;
    }
}

TEST(MovieFileWriterTest, RefusesWhatTheEncoderCannotTakeBeforeWritingAnything) {
    // Names an encoder that libavcodec does not have, to trigger the missing-encoder message.
    const SMovieFormat missingEncoder{PublishFormat::WebM, "webm", nullptr, "no-such-encoder", "yuv420p",
                                      nullptr,             false,  100,     {}};
    const struct {
        const SMovieFormat* format;
        int width, height;
        const char* message;
    } cases[] = {
        {&MovieFormats::Mp4, 97, 64, "MP4 (H.264) needs an even width and height, not 97 x 64"},
        {&MovieFormats::Mp4, 96, 63, "MP4 (H.264) needs an even width and height, not 96 x 63"},
        {&MovieFormats::WebM, 20000, 16,
         "WebM (VP9) takes 1 to 16384 pixels in width and height, not 20000 x 16"},
        {&MovieFormats::Mov, 16, 0,
         "MOV (ProRes 4444) takes 1 to 16384 pixels in width and height, not 16 x 0"},
        {&missingEncoder, 16, 16,
         "this machine's libavcodec has no no-such-encoder encoder, which WebM (VP9) needs"},
    };
    CTempFolder folder;
    // Each refusal must name the path and leave no file there, so the checks come before anything
    // is created.
    for (const auto& c : cases) {
        const std::string path = folder.File("refused.movie");
        const std::string message = MessageOf({path, c.format, c.width, c.height, 25.0f, 2, false});
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists(path)) << message;
    }
    // A missing parent folder is reported as the path followed by the system's error text.
    const std::string noFolder =
        MessageOf({"/nonexistent-folder/m.webm", &MovieFormats::WebM, 16, 16, 25.0f, 2, false});
    EXPECT_NE(noFolder.find("/nonexistent-folder/m.webm: No such file or directory"), std::string::npos)
        << noFolder;
}

TEST(MovieFileWriterTest, AFullDiskFailsTheRunAndACancelledOneEndsQuietly) {
    for (const SMovieFormat* format : {&MovieFormats::WebM, &MovieFormats::Mp4, &MovieFormats::Mov}) {
        CTempFolder folder;
        // An unlimited write first gives the full size that the limits below are taken from.
        CMovieFileWriter complete({folder.File("complete"), format, kWidth, kHeight, 25.0f, 0, false});
        ASSERT_TRUE(Succeeded(WriteAll(complete, false)));
        // Half the size, and only the end missing: where the last write falls short too. H.264
        // files of the same frames differ by a few dozen bytes from one encode to the next within
        // a process, so the end is 256 bytes.
        const auto size = std::filesystem::file_size(folder.File("complete"));
        // size / 2 cuts the file in the middle; size - 256 leaves only the end missing.
        for (const auto limitBytes : {size / 2, size - 256}) {
            CMovieFileWriter full({folder.File("full"), format, kWidth, kHeight, 25.0f, 0, false});
            SIoResult written;
            {
                // The limit lasts only for this write, so the assertions and the next writer run
                // without it.
                CFileSizeLimit limit(limitBytes);
                written = WriteAll(full, false);
            }
            EXPECT_FALSE(written) << format->Name() << " limited to " << limitBytes;
            // Both the disk-full hint and the path must appear, however far the write got.
            EXPECT_NE(written.message.find("is the disk full?"), std::string::npos) << written.message;
            EXPECT_NE(written.message.find(folder.File("full")), std::string::npos) << written.message;
        }

        // Cancelled: the writer is dropped halfway without being finished.
        auto cancelled = std::make_unique<CMovieFileWriter>(
            CMovieFileWriter::SSettings{folder.File("cancelled"), format, kWidth, kHeight, 25.0f, 2, true});
        // Opened and given one frame, then destroyed without Finish; the run passes as long as
        // dropping it halfway raises no failure.
        ASSERT_TRUE(cancelled->Open());
        ASSERT_TRUE(cancelled->Write(0, ParticleFrame(kWidth, kHeight, 0, true)));
        cancelled.reset();
    }
}
