#include <cstdint>
#include <string>
#include <tuple>
#include <gtest/gtest.h>

#include "base/Checksum.h"
#include "render/HeadlessRenderer.h"
#include "render/RenderTestSupport.h"

namespace {

std::uint64_t FrameChecksum(const CRgbImage& frame) {
    const std::size_t size = static_cast<std::size_t>(frame.Width()) * frame.Height() * frame.Channels();
    return Fnv1a(kFnv1aStart, frame.Bits(), size);
}

struct SGoldenFrame {
    const char* name;
    int frame;
    int outputWidth, outputHeight;
    PublishBackground background;
    AlphaMode alpha;
    std::uint64_t checksum;
};

// Frames of the default Fire project on a 320 x 240 stage as the CPU renderer publishes them. They
// depend on no driver: any change of these checksums changes published pictures and must be on
// purpose. (The comparison with the GL renderer, within two levels, is the agreement tests'.)
const SGoldenFrame kGoldenFrames[] = {
    {"FirstFrame", 0, 320, 240, PublishBackground::Transparent, AlphaMode::Classic, 0x05f290ef0a62bb3aull},
    {"Frame30", 30, 320, 240, PublishBackground::Transparent, AlphaMode::Classic, 0xa87f6ba5148d6cf1ull},
    {"Frame30OverFlatColour", 30, 320, 240, PublishBackground::FlatColor, AlphaMode::Classic,
     0x5f3d4a481e61afdfull},
    {"Frame45Scaled", 45, 500, 300, PublishBackground::Transparent, AlphaMode::Classic,
     0x20a6246b73f63f22ull},
    {"Frame30Premultiplied", 30, 320, 240, PublishBackground::Transparent, AlphaMode::Premultiplied,
     0x294bc336c5023573ull},
    {"Frame30Straight", 30, 320, 240, PublishBackground::Transparent, AlphaMode::Straight,
     0xb2762330ad95dc88ull},
    // An opaque background ignores the alpha mode.
    {"Frame30OverFlatColourStraight", 30, 320, 240, PublishBackground::FlatColor, AlphaMode::Straight,
     0x5f3d4a481e61afdfull},
};

// Drawing threads the frames are split over: every count gives the golden bytes. 240 and 300 rows
// do not divide into 7 bands, and the fire's sprites cross every border.
const int kBandCounts[] = {1, 2, 3, 7};

class CpuGoldenFramesTest : public testing::TestWithParam<std::tuple<SGoldenFrame, int>> {};

TEST_P(CpuGoldenFramesTest, FrameHasItsChecksumForAnyNumberOfBands) {
    const auto& [golden, bands] = GetParam();
    std::unique_ptr<CEffectProject> project = MakeFireProject(320, 240, EffectMode::Intro);
    project->EditPublish([alpha = golden.alpha](CPublishSettings& publish) { publish.SetAlpha(alpha); });
    CHeadlessRenderer renderer(*project, FrameRenderer::Cpu, bands);
    renderer.SetOutputSize(golden.outputWidth, golden.outputHeight);
    renderer.SetPublishBackground(golden.background);
    CRgbImage frame;
    ASSERT_TRUE(renderer.RenderStill(golden.frame, frame)) << renderer.ErrorText();
    EXPECT_EQ(FrameChecksum(frame), golden.checksum) << std::hex << "0x" << FrameChecksum(frame);
}

INSTANTIATE_TEST_SUITE_P(Fire, CpuGoldenFramesTest,
                         testing::Combine(testing::ValuesIn(kGoldenFrames), testing::ValuesIn(kBandCounts)),
                         [](const testing::TestParamInfo<std::tuple<SGoldenFrame, int>>& golden) {
                             return std::string(std::get<0>(golden.param).name) + "In" +
                                    std::to_string(std::get<1>(golden.param)) + "Bands";
                         });

} // namespace
