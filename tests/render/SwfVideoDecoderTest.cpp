#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/HeapGuard.h"
#include "render/SwfVideoDecoder.h"
#include "support/MovieProbe.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"
#include "swf/SwfMovie.h"

namespace {

constexpr int kFrameCount = 6;

// A Sorenson Spark movie of ffmpeg's moving test picture, made by libavcodec's encoder.
std::string MakeSparkMovie(const CTempFolder& folder, int width, int height) {
    const std::string path = folder.File(std::to_string(width) + "x" + std::to_string(height) + ".swf");
    const std::string source = "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=10";
    const ProcessResult made =
        RunProcess({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v",
                    std::to_string(kFrameCount), "-c:v", "flv", "-q:v", "2", "-g", "5", "-f", "swf", path});
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    return path;
}

// The decoder's premultiplied B, G, R, A pixels (opaque here) as R, G, B, A bytes.
std::vector<std::uint8_t> RgbaBytes(const SSwfBitmap& picture) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    for (const std::uint32_t pixel : picture.pixels) {
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                   static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)});
    }
    return bytes;
}

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

// Every frame equals libavcodec's own decoding (ffmpeg's, into its padded frames, in studio range)
// within rounding, and decoding writes nothing past the memory it owns. Widths whose remainder by
// 16 is 8..15 are where libswscale's SIMD code writes whole blocks of 16 pixels past a row.
TEST(SwfVideoDecoderTest, DecodesEveryWidthAsLibavcodecDoesWithinItsOwnMemory) {
    const struct {
        int width, height;
    } cases[] = {{28, 20}, {300, 300}, {24, 16}, {46, 2}, {62, 34}, {32, 24}, {18, 10}};
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = MakeSparkMovie(folder, c.width, c.height);
        const SDecodedMovie reference = DecodeMovie(path, c.width, c.height);
        ASSERT_TRUE(DecodedCleanly(reference, kFrameCount)) << reference.errors;
        CSwfMovie movie;
        ASSERT_TRUE(movie.Load(path));
        const std::size_t overrunsBefore = OverrunBlockCount();
        {
            CSwfVideoDecoder decoder(movie, 0);
            for (int n = 0; n < kFrameCount; ++n) {
                const SSwfBitmap* picture = decoder.Frame(n);
                ASSERT_NE(picture, nullptr) << "frame " << n;
                ASSERT_EQ(picture->width, c.width);
                ASSERT_EQ(picture->height, c.height);
                const std::vector<std::uint8_t> decoded = RgbaBytes(*picture);
                EXPECT_LE(LargestDifference(decoded, reference.frames[n]), 2) << "frame " << n;
                EXPECT_GT(ColorPsnr(decoded, reference.frames[n]), 45.0) << "frame " << n;
            }
        }
        EXPECT_EQ(OverrunBlockCount(), overrunsBefore);
    }
}

} // namespace
