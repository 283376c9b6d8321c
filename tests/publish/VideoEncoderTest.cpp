#include "publish/VideoEncoder.h"

#include "support/PageEndBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The frames a publish run hands over are tightly packed; the conversion into the encoder's
// layout must read none of the memory after them (libswscale's SIMD code reads up to 28 bytes
// past a row). Each frame here ends where an inaccessible page begins.
TEST(VideoEncoderTest, ReadsNothingPastTheFrameItIsHanded) {
    const struct {
        const char* encoder;
        const char* pixelFormat;
        bool withAlpha;
        bool fullRange;
    } cases[] = {
        {"mpeg4", "yuv420p", false, false},
        {"mjpeg", "yuvj420p", false, true},
        {"ffv1", "yuva420p", true, false},
    };
    for (const auto& c : cases) {
        for (const int width : {16, 18, 28, 30, 300}) {
            SCOPED_TRACE(std::string(c.encoder) + " " + std::to_string(width));
            SVideoEncoding encoding;
            encoding.encoderName = c.encoder;
            encoding.pixelFormat = c.pixelFormat;
            encoding.fullRangeYuv = c.fullRange;
            encoding.withAlpha = c.withAlpha;
            encoding.width = width;
            encoding.height = 16;
            encoding.rate = 25;
            CVideoEncoder encoder;
            ASSERT_TRUE(encoder.Open(encoding));
            const std::size_t frameBytes = std::size_t(width) * 16 * (c.withAlpha ? 4 : 3);
            CPageEndBuffer frame(frameBytes);
            std::fill_n(frame.Data(), frameBytes, std::uint8_t{90});
            std::size_t packets = 0;
            const auto count = [&packets](const std::uint8_t*, std::size_t, bool) { return ++packets > 0; };
            EXPECT_TRUE(encoder.Encode(frame.Data(), count));
            EXPECT_TRUE(encoder.Flush(count));
            EXPECT_EQ(packets, 1u);
        }
    }
}

} // namespace
