#include <gtest/gtest.h>

#include <vector>

#include "project/EffectProject.h"
#include "publish/SyntheticFrames.h"
#include "publish/VideoStreamWriter.h"
#include "render/SwfPlayer.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

constexpr int kBestQuality = 0;
constexpr int kFrameCount = 12;

// A synthetic frame (B, G, R, top row first) as an RGB picture.
CRgbImage RgbFrame(CSyntheticScene scene, int width, int height, int index) {
    const std::vector<std::uint8_t> bgr = SyntheticFrame(scene, width, height, index);
    CRgbImage picture;
    picture.Create(width, height, false);
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        picture.Bits()[i] = bgr[i + 2];
        picture.Bits()[i + 1] = bgr[i + 1];
        picture.Bits()[i + 2] = bgr[i];
    }
    return picture;
}

// Every frame of a movie written at quality Best plays back in its place, in order and backwards,
// close to the frame that went in. (Sharp saturated detail loses more than 35 dB to the halved
// color resolution of the video itself, so the scenes here are smooth; the command-line tests
// play back a published effect.)
TEST(SwfRoundTripTest, WrittenMoviesPlayBackEveryFrameInPlace) {
    CTempFolder folder;
    for (const CSyntheticScene scene : {CSyntheticScene::Gradient, CSyntheticScene::Flat}) {
        const int width = 96;
        const int height = 64;
        const std::string path = folder.File("published.swf");
        CVideoStreamWriter writer;
        ASSERT_TRUE(writer.Open(path, 12, kFrameCount, width, height, 5, QualityQuantizer(kBestQuality),
                                false, QualityBitRate(kBestQuality), CVideoStreamWriter::kSorensonCodec));
        for (int i = 0; i < kFrameCount; ++i) {
            ASSERT_TRUE(writer.WriteFrame(i, SyntheticFrame(scene, width, height, i).data(), width, height));
        }
        ASSERT_TRUE(writer.Close());

        CSwfPlayer player;
        ASSERT_TRUE(player.Open(path));
        EXPECT_EQ(player.FrameCount(), kFrameCount);
        CRgbImage played;
        played.Create(width, height, false);
        for (int pass = 0; pass < 2; ++pass) {
            for (int n = 0; n < kFrameCount; ++n) {
                const int i = pass == 0 ? n : kFrameCount - 1 - n;
                ASSERT_TRUE(player.DrawFrame(i, played));
                EXPECT_GT(PicturePsnr(RgbFrame(scene, width, height, i), played), 35.0)
                    << "scene " << static_cast<int>(scene) << " frame " << i;
            }
        }
        EXPECT_EQ(player.LeftOutNotice(), "");
    }
}

} // namespace
