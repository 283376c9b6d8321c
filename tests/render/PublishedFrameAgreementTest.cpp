#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/PresetFactory.h"
#include "render/CanvasComparison.h"
#include "render/HeadlessRenderer.h"
#include "render/RenderTestSupport.h"
#include "support/ImageTestSupport.h"
#include "support/TempFolder.h"

namespace {

constexpr int kTolerance = 2;
constexpr int kFrame = 24;

struct SOutput {
    const char* name;
    int width, height; // 0: the stage's own size
};
const SOutput kOutputs[] = {{"AtStage", 0, 0}, {"Scaled", 320, 200}, {"ScaledOdd", 301, 171}};

struct SBackground {
    const char* name;
    PublishBackground mode;
    bool picture;
    AlphaMode alpha = AlphaMode::Classic;
};
const SBackground kBackgrounds[] = {
    {"Transparent", PublishBackground::Transparent, false},
    {"FlatColour", PublishBackground::FlatColor, false},
    {"WorkspacePicture", PublishBackground::Workspace, true},
    // Straight frames are these divided by their alpha on the CPU, the same for both renderers; the
    // division would magnify the renderers' rounding where alpha is small.
    {"TransparentPremultiplied", PublishBackground::Transparent, false, AlphaMode::Premultiplied}};

struct SFrameCase {
    int preset;
    SOutput output;
    SBackground background;
};

std::vector<SFrameCase> FrameCases() {
    std::vector<SFrameCase> cases;
    for (int preset = 1; preset < kPresetIdCount; ++preset) {
        for (const SOutput& output : kOutputs) {
            for (const SBackground& background : kBackgrounds) {
                // Known gap: at an odd output the picture's texel boundaries fall exactly on pixel
                // centres, where the driver's rounding picks the neighbouring picture pixel.
                if (background.picture && output.width % 2 == 1) {
                    continue;
                }
                // The alpha modes change only the blending, which the stage-sized frames show.
                if (background.alpha != AlphaMode::Classic && output.width > 0) {
                    continue;
                }
                cases.push_back({preset, output, background});
            }
        }
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<SFrameCase>& frameCase) {
    std::string name = PresetNameOf(frameCase.param.preset);
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name + "_" + frameCase.param.output.name + "_" + frameCase.param.background.name;
}

// Whole published frames of every preset drawn by both renderers, at the stage's size and scaled
// unevenly, over each kind of publish background.
class PublishedFrameAgreementTest : public testing::TestWithParam<SFrameCase> {
protected:
    CRgbImage Publish(FrameRenderer drawing) {
        const SFrameCase& c = GetParam();
        CEffectProject project;
        project.InitDefaults();
        project.SetStageWidth(200);
        project.SetStageHeight(150);
        project.SetPreset(PresetNameOf(c.preset), true);
        project.SetRandomSeed(11);
        project.SetFlatBackgroundColor(MakeColorRef(30, 60, 90));
        project.EditPublish([&](CPublishSettings& publish) { publish.SetAlpha(c.background.alpha); });
        if (c.background.picture) {
            EXPECT_TRUE(MakeGradient(200, 150).SaveBmp(folder_.File("background.bmp")));
            project.SetUseBackgroundImage(true);
            EXPECT_TRUE(project.SetBackgroundPath(folder_.File("background.bmp")));
        }
        CHeadlessRenderer renderer(project, drawing);
        if (c.output.width > 0) {
            renderer.SetOutputSize(c.output.width, c.output.height);
        }
        renderer.SetPublishBackground(c.background.mode);
        CRgbImage frame;
        EXPECT_TRUE(renderer.RenderStill(kFrame, frame)) << renderer.ErrorText();
        return frame;
    }

    CTempFolder folder_;
};

TEST_P(PublishedFrameAgreementTest, CpuFrameMatchesTheGlFrameWithinTwoLevels) {
    const CRgbImage gl = Publish(FrameRenderer::Gl);
    const CRgbImage cpu = Publish(FrameRenderer::Cpu);
    const SFrameDifference difference = CompareFrames(cpu, gl);
    EXPECT_LE(difference.largest, kTolerance) << difference.Describe(cpu, gl);
}

INSTANTIATE_TEST_SUITE_P(Presets, PublishedFrameAgreementTest, testing::ValuesIn(FrameCases()), CaseName);

} // namespace
