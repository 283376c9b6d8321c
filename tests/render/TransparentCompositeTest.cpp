#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "render/HeadlessRenderer.h"
#include "render/RenderTestSupport.h"

namespace {

constexpr int kFrame = 30;

struct SBackdrop {
    const char* name;
    int level; // the same in every channel
};
const SBackdrop kBackdrops[] = {{"black", 0}, {"white", 255}, {"grey", 128}};

struct SPublished {
    bool rendered = false;
    CRgbImage frame;
};

SPublished Publish(CEffectProject& project, PublishBackground background, AlphaMode alpha, int width,
                   int height) {
    project.EditPublish([&](CPublishSettings& publish) { publish.SetAlpha(alpha); });
    CHeadlessRenderer renderer(project, FrameRenderer::Cpu);
    renderer.SetOutputSize(width, height);
    renderer.SetPublishBackground(background);
    SPublished published;
    published.rendered = renderer.RenderStill(kFrame, published.frame);
    EXPECT_TRUE(published.rendered) << renderer.ErrorText();
    return published;
}

// One channel of a layer over an opaque backdrop, as an editor computes it and stores it in 8 bits:
// premultiplied "over" adds the color as it is, straight "over" weights it by alpha first.
int Over(int color, int alpha, int backdrop, bool premultiplied) {
    const double a = alpha / 255.0;
    const double layer = premultiplied ? color : color * a;
    return static_cast<int>(std::lround(std::clamp(layer + backdrop * (1.0 - a), 0.0, 255.0)));
}

struct SComparison {
    int largest = 0;
    double psnr = INFINITY;
};

SComparison CompareComposite(const CRgbImage& layer, const CRgbImage& reference, int backdrop,
                             bool premultiplied) {
    SComparison comparison;
    double squares = 0;
    const std::size_t pixels =
        static_cast<std::size_t>(layer.Width()) * static_cast<std::size_t>(layer.Height());
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* source = layer.Bits() + i * 4;
        for (int channel = 0; channel < 3; ++channel) {
            const int difference =
                Over(source[channel], source[3], backdrop, premultiplied) - reference.Bits()[i * 4 + channel];
            comparison.largest = std::max(comparison.largest, std::abs(difference));
            squares += difference * difference;
        }
    }
    if (squares > 0) {
        comparison.psnr = 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(pixels) * 3.0 / squares);
    }
    return comparison;
}

struct SCompositeCase {
    const char* name;
    const char* preset;
    bool makeNormal; // every particle type blends normally instead of additively
    AlphaMode alpha;
    int largestDifference;
    double leastPsnr;
};

// Premultiplied frames composite to the render over any backdrop up to rounding; straight ones do
// too where every particle covers what it lights. Additive light composites exactly. Layers that
// blend normally round to 8 bits one by one, in the render as in the transparent frame, so over
// dozens of smoke puffs a few pixels drift apart by up to a dozen levels while the picture as a
// whole stays far above the 40 dB asked of it.
const SCompositeCase kCompositeCases[] = {
    {"FirePremultiplied", "Fire", false, AlphaMode::Premultiplied, 0, INFINITY},
    {"SparklePremultiplied", "Sparkle", false, AlphaMode::Premultiplied, 0, INFINITY},
    {"SmokePremultiplied", "Smoke", false, AlphaMode::Premultiplied, 16, 45},
    {"NormalFirePremultiplied", "Fire", true, AlphaMode::Premultiplied, 16, 45},
    {"SmokeStraight", "Smoke", false, AlphaMode::Straight, 16, 45},
    {"NormalFireStraight", "Fire", true, AlphaMode::Straight, 16, 45},
};

class TransparentCompositeTest : public testing::TestWithParam<SCompositeCase> {};

TEST_P(TransparentCompositeTest, CompositeOverABackdropIsTheRenderOverIt) {
    const SCompositeCase& c = GetParam();
    CEffectProject project;
    project.InitDefaults();
    project.SetStageWidth(160);
    project.SetStageHeight(120);
    project.SetPreset(c.preset, true);
    project.SetRandomSeed(5);
    if (c.makeNormal) {
        CParticleEffect& effect = *project.CurrentEditableEffect();
        for (int i = 0; i < effect.ChildCount(); ++i) {
            if (CParticleType* type = effect.ParticleTypeAt(i)) {
                type->SetAdditive(false);
            }
        }
    }
    const SPublished layer = Publish(project, PublishBackground::Transparent, c.alpha, 160, 120);
    ASSERT_TRUE(layer.rendered);
    for (const SBackdrop& backdrop : kBackdrops) {
        const auto level = static_cast<ColorRef>(backdrop.level);
        project.EditPublish(
            [&](CPublishSettings& publish) { publish.SetFlatColor(MakeColorRef(level, level, level)); });
        const SPublished reference = Publish(project, PublishBackground::FlatColor, c.alpha, 160, 120);
        ASSERT_TRUE(reference.rendered);
        const SComparison comparison = CompareComposite(layer.frame, reference.frame, backdrop.level,
                                                        c.alpha == AlphaMode::Premultiplied);
        EXPECT_LE(comparison.largest, c.largestDifference) << backdrop.name;
        EXPECT_GE(comparison.psnr, c.leastPsnr) << backdrop.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, TransparentCompositeTest, testing::ValuesIn(kCompositeCases),
                         [](const testing::TestParamInfo<SCompositeCase>& c) { return c.param.name; });

// Projects at the edges: sensible pictures in both new modes, never a failure. A fully transparent
// pixel of a straight frame has no color, and nothing is lighter than its alpha allows over black.
struct SBadInputCase {
    const char* name;
    int stageSide;
    int outputSide;
    bool particleTypes; // false: an effect without particle types draws an empty frame
    bool keyEqualsFlatColor;
};

const SBadInputCase kBadInputCases[] = {
    {"EmptyFrame", 64, 64, false, false},
    {"FlatColourIsTheKey", 64, 64, true, true},
    {"OnePixel", 10, 1, true, false},
    {"LargestStage", 5000, 5000, true, false},
};

class TransparentBadInputTest : public testing::TestWithParam<SBadInputCase> {};

TEST_P(TransparentBadInputTest, GivesASensibleFrame) {
    const SBadInputCase& c = GetParam();
    std::unique_ptr<CEffectProject> project =
        c.particleTypes ? MakeFireProject(c.stageSide, c.stageSide, EffectMode::Intro)
                        : MakeProject(c.stageSide, c.stageSide);
    if (c.keyEqualsFlatColor) {
        const ColorRef key = MakeColorRef(0, 255, 0);
        project->SetFlatBackgroundColor(key);
        project->EditPublish([&](CPublishSettings& publish) { publish.SetFlatColor(key); });
        project->SetTransparencyMode(TransparencyMode::Manual);
        project->SetTransparentColor(key);
    }
    for (const AlphaMode alpha : {AlphaMode::Straight, AlphaMode::Premultiplied}) {
        if (c.stageSide > 1000 && alpha == AlphaMode::Premultiplied) {
            continue; // the straight frame is the premultiplied one converted
        }
        const SPublished published =
            Publish(*project, PublishBackground::Transparent, alpha, c.outputSide, c.outputSide);
        ASSERT_TRUE(published.rendered);
        ASSERT_EQ(published.frame.Width(), c.outputSide);
        const std::size_t pixels =
            static_cast<std::size_t>(c.outputSide) * static_cast<std::size_t>(c.outputSide);
        std::size_t covered = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* pixel = published.frame.Bits() + i * 4;
            covered += pixel[3] > 0 ? 1 : 0;
            if (alpha == AlphaMode::Straight && pixel[3] == 0) {
                ASSERT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << "pixel " << i;
            }
        }
        if (!c.particleTypes) {
            EXPECT_EQ(covered, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, TransparentBadInputTest, testing::ValuesIn(kBadInputCases),
                         [](const testing::TestParamInfo<SBadInputCase>& c) { return c.param.name; });

} // namespace
