#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <gtest/gtest.h>

#include "base/Checksum.h"
#include "engine/ParticleEffect.h"
#include "engine/SimulationChecksum.h"
#include "render/HeadlessRenderer.h"
#include "render/MediaSources.h"
#include "render/RenderTestSupport.h"
#include "render/Timeline.h"

namespace {

struct SPresetGolden {
    const char* name;
    const char* simulation; // after kRunFrames frames, with the top-level values changed
    std::uint64_t frame;    // frame kDrawnFrame of the preset as created, drawn by the CPU renderer
};

constexpr int kRunFrames = 20;
constexpr int kDrawnFrame = 25;

// Every preset on the logo mask: its constructor's values, curves, colors and flags, and how its
// curves follow the top-level values. Any change of these checksums changes what a preset looks
// like and must be on purpose.
const SPresetGolden kPresetGoldens[] = {
    {"Fire", "cfb0c494eefe4e9a", 0xbd0413dbadffdfa6ull},
    {"Smoke", "1e053bf88aa0b24d", 0x4634eebaa8b5ccf0ull},
    {"Plasma", "7b98e60662960bdf", 0x272986fcec83fcf0ull},
    {"Electric", "d83e9edb95038961", 0xbf0ed11dc5e798eeull},
    {"Light", "6e14cd75d59d4fff", 0x05a5be09031aebbdull},
    {"Sparkle", "ea0632d5e89abb43", 0xd2521ad760c87ea4ull},
    {"Drip", "9ca4ff60c5824701", 0x515028cdf342da4eull},
    {"Fairy Dust", "441807ad4c0eba34", 0x9ee5cd8896b80094ull},
    {"Lava Lamp", "b51ad827fb94308d", 0x74cd16fe4cb84bc5ull},
    {"Matrix", "82197a3ee5d75901", 0x3e30b626c33e6ecbull},
    {"Aurora", "243fd885dee6b9ce", 0xe37692cd4521abc1ull},
    {"Corona", "8f1fff9e2ae64c39", 0x0059af62b0d1df2dull},
    {"Hot Metal", "1cf4755a441d9a77", 0x75864a53608994e9ull},
};

std::unique_ptr<CEffectProject> PresetProject(const char* name) {
    std::unique_ptr<CEffectProject> project = MakeFireProject(320, 240, EffectMode::Intro);
    project->SetPreset(name, true);
    return project;
}

void PrintTo(const SPresetGolden& golden, std::ostream* out) {
    *out << golden.name;
}

class PresetGoldenTest : public testing::TestWithParam<SPresetGolden> {};

// As a publish run simulates: the texture pictures' frames decide how many random numbers the
// texture animation draws. The top-level values all differ from each other and from the start
// values (speed, life and parameter start equal), so that a curve reading the wrong one shows.
TEST_P(PresetGoldenTest, ShortRunHasItsChecksum) {
    std::unique_ptr<CEffectProject> project = PresetProject(GetParam().name);
    CParticleEffect& effect = EffectOf(*project);
    effect.SetDensity(55.0f);
    effect.SetSpeed(23.0f);
    effect.SetSize(41.0f);
    effect.SetLife(37.0f);
    effect.SetParam1(47.0f);
    CMediaSources media(*project);
    media.SetPublishMode(true, project->PublishBackgroundSetting());
    media.LoadMedia();
    CTimeline timeline(*project, &media);
    timeline.Reset();
    timeline.SetCurrentFrame(0);
    for (int frame = 0; frame < kRunFrames; ++frame) {
        timeline.PublishFrame(frame);
    }
    EXPECT_GT(timeline.Simulation().LiveCount(), 1);
    EXPECT_EQ(SimulationChecksum(timeline.Simulation().LiveObjects()), GetParam().simulation);
}

TEST_P(PresetGoldenTest, DrawnFrameHasItsChecksum) {
    std::unique_ptr<CEffectProject> project = PresetProject(GetParam().name);
    CHeadlessRenderer renderer(*project, FrameRenderer::Cpu);
    CRgbImage frame;
    ASSERT_TRUE(renderer.RenderStill(kDrawnFrame, frame)) << renderer.ErrorText();
    const std::size_t size = static_cast<std::size_t>(frame.Width()) * frame.Height() * frame.Channels();
    const std::uint64_t checksum = Fnv1a(kFnv1aStart, frame.Bits(), size);
    EXPECT_EQ(checksum, GetParam().frame) << std::hex << "0x" << checksum;
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetGoldenTest, testing::ValuesIn(kPresetGoldens),
                         [](const testing::TestParamInfo<SPresetGolden>& golden) {
                             std::string name = golden.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
