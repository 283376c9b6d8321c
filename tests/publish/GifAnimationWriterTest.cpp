/*
 * Checks the GIF animation writer in three ways. Frame delays, in hundredths of a second, must
 * carry their rounding forward so long runs keep their total. Written files must match the
 * settings in probed size, frame count and duration, and their decoded pixels must stay close to
 * the particle source. Sizes a GIF cannot hold, a full disk and a missing folder must each be
 * refused with a readable message. Transparent output is scored against the source alpha cut at
 * 128 into drawn or not drawn.
 */
#include "publish/GifAnimationWriter.h"

#include "publish/ParticleFrames.h"
#include "support/FileSizeLimit.h"
#include "support/IoResultAssert.h"
#include "support/MovieProbe.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrameCount = 12;

CGifAnimationWriter::SSettings Settings(const std::string& path, int colorBits, bool transparent) {
    // At 25 fps each frame lasts 4 hundredths of a second, so the 12 frames add up to the 0.48 s
    // checked below.
    return {path, kWidth, kHeight, 25.0f, colorBits, transparent};
}

SIoResult WriteAll(CGifAnimationWriter& writer, bool transparent) {
    return WriteParticleFrames(writer, kWidth, kHeight, kFrameCount, transparent);
}

// Alpha as the GIF can carry it: drawn from half opacity up.
std::vector<std::uint8_t> ExpectedAlpha(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> alpha(rgba);
    for (std::size_t i = 3; i < alpha.size(); i += 4) {
        // Alpha 127 turns to 0 and 128 to 255, while the color bytes stay as they are.
        alpha[i] = alpha[i] >= 128 ? 255 : 0;
    }
    return alpha;
}

} // namespace

// The expected delays are differences of rounded running times. At 30 fps, 3.33, 6.67 and 10
// hundredths round to 3, 7 and 10, giving 3, 4, 3. At 24 fps frame 2 ends at 12.5, which rounds up
// to 13, hence its 5.
TEST(GifAnimationWriterTest, DelaysCarryTheRoundingSoTheTotalStaysRight) {
    const struct {
        float rate;
        std::vector<int> firstDelays;
    } cases[] = {
        {20.0f, {5, 5, 5, 5}},       {25.0f, {4, 4, 4, 4}},        {30.0f, {3, 4, 3, 3, 4, 3}},
        {24.0f, {4, 4, 5, 4, 4, 4}}, {29.97f, {3, 4, 3, 3, 4, 3}}, {60.0f, {2, 1, 2, 2, 1, 2}},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < c.firstDelays.size(); ++i) {
            EXPECT_EQ(CGifAnimationWriter::FrameDelay(static_cast<int>(i), c.rate), c.firstDelays[i])
                << c.rate << " fps, frame " << i;
        }
        long long total = 0;
        for (int i = 0; i < 1000; ++i) {
            total += CGifAnimationWriter::FrameDelay(i, c.rate);
        }
        // Over 1000 frames the sum must equal the whole run rounded once: 1000 × 100 / 29.97 ≈
        // 3336.67, so 3337.
        EXPECT_EQ(total, std::llround(1000 * 100.0 / c.rate)) << c.rate << " fps";
    }
}

TEST(GifAnimationWriterTest, FfmpegReadsEveryFrameCloseToTheSource) {
    const struct {
        int colorBits;
        bool transparent;
        // With 4 color bits the palette has at most 16 entries, so that case gets a lower floor.
        double psnrFloor;
    } cases[] = {
        {8, false, 30.0},
        {4, false, 22.0},
        {8, true, 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorBits << " bits, transparent " << c.transparent);
        CTempFolder folder;
        const std::string path = folder.File("movie.gif");
        CGifAnimationWriter writer(Settings(path, c.colorBits, c.transparent));
        ASSERT_TRUE(Succeeded(WriteAll(writer, c.transparent)));

        const std::optional<SVideoFacts> facts = ProbeVideo(path);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->codec, "gif");
        EXPECT_EQ(facts->width, kWidth);
        EXPECT_EQ(facts->height, kHeight);
        EXPECT_EQ(facts->frameCount, kFrameCount);
        EXPECT_NEAR(facts->duration, kFrameCount / 25.0, 0.005);

        const SDecodedMovie movie = DecodeMovie(path, kWidth, kHeight);
        ASSERT_TRUE(DecodedCleanly(movie, kFrameCount)) << movie.errors;
        for (int i = 0; i < kFrameCount; ++i) {
            const std::vector<std::uint8_t> source =
                TopRowFirst(ParticleFrame(kWidth, kHeight, i, c.transparent));
            if (!c.transparent) {
                EXPECT_GE(ColorPsnr(movie.frames[i], source), c.psnrFloor) << "frame " << i;
                continue;
            }
            // Color only counts where the GIF draws.
            std::vector<std::uint8_t> masked = ExpectedAlpha(source), decoded = movie.frames[i];
            for (std::size_t p = 0; p < masked.size(); p += 4) {
                if (masked[p + 3] == 0) {
                    for (int k = 0; k < 3; ++k) {
                        masked[p + k] = decoded[p + k] = 0;
                    }
                }
            }
            // Alpha must reach the fixed 99.0 score, while color only needs the case's floor.
            EXPECT_EQ(AlphaPsnr(decoded, masked), 99.0) << "frame " << i;
            EXPECT_GE(ColorPsnr(decoded, masked), c.psnrFloor) << "frame " << i;
        }
    }
}

// Five identical frames must still come out as five frames of 4 hundredths each, 0.2 s in all,
// rather than being merged or dropped.
TEST(GifAnimationWriterTest, AFrameThatChangesNothingKeepsItsTime) {
    CTempFolder folder;
    const std::string path = folder.File("still.gif");
    CGifAnimationWriter writer(Settings(path, 8, false));
    ASSERT_TRUE(writer.Open());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(writer.Write(i, ParticleFrame(kWidth, kHeight, 0, false)));
    }
    ASSERT_TRUE(writer.Finish());
    const std::optional<SVideoFacts> facts = ProbeVideo(path);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->frameCount, 5);
    EXPECT_NEAR(facts->duration, 0.2, 0.005);
}

TEST(GifAnimationWriterTest, RefusesSizesTheFileCannotHold) {
    CTempFolder folder;
    // 70000 exceeds the 16-bit width field of a GIF, and a height of 0 leaves nothing to draw.
    // Each refusal must mention GIF and give the size as "W x H".
    for (const auto& size : {std::pair{70000, 10}, std::pair{10, 0}}) {
        CGifAnimationWriter writer({folder.File("big.gif"), size.first, size.second, 25.0f, 8, false});
        const SIoResult refused = writer.Open();
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.message.find("GIF"), std::string::npos) << refused.message;
        EXPECT_NE(refused.message.find(std::to_string(size.first) + " x " + std::to_string(size.second)),
                  std::string::npos)
            << refused.message;
    }
}

TEST(GifAnimationWriterTest, AFullDiskFailsTheRun) {
    CTempFolder folder;
    CGifAnimationWriter writer(Settings(folder.File("full.gif"), 8, false));
    SIoResult written;
    {
        // The size limit covers only this block, so it applies to the writing but not to the
        // checks after it.
        CFileSizeLimit limit(4000);
        written = WriteAll(writer, false);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(written.message.find("is the disk full?"), std::string::npos) << written.message;
}

TEST(GifAnimationWriterTest, AMissingFolderIsNamed) {
    // The message must name the path and give the system's text for the missing folder.
    CGifAnimationWriter writer(Settings("/nonexistent-folder/movie.gif", 8, false));
    const SIoResult refused = writer.Open();
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message.find("/nonexistent-folder/movie.gif"), std::string::npos);
    EXPECT_NE(refused.message.find("No such file or directory"), std::string::npos) << refused.message;
}
