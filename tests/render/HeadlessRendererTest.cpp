/*
 * Tests CHeadlessRenderer, which renders a project without a window. A publish run is started with
 * a progress callback, and frames are then requested one by one. A still rendered by a fresh
 * renderer must match the same frame of that run byte for byte. Other checks cover the error texts
 * for a frame requested before publishing starts or past the project's end, the output size
 * override, and the refusal of an empty size.
 */
#include "render/HeadlessRenderer.h"

#include <gtest/gtest.h>
#include <vector>

#include "render/RenderTestSupport.h"

namespace {

std::vector<std::uint8_t> BytesOf(const CRgbImage& picture) {
    return {picture.Bits(), picture.Bits() + picture.ByteSize()};
}

bool HasVisiblePixels(const CRgbImage& picture) {
    // Starts at byte 3 and steps by 4, so only the alpha byte of each RGBA pixel is tested.
    for (std::size_t i = 3; i < picture.ByteSize(); i += 4) {
        if (picture.Bits()[i] != 0) {
            return true;
        }
    }
    return false;
}

TEST(HeadlessRendererTest, StillFrameEqualsThatFrameOfAPublishRunWithTheLoopPrebuilt) {
    auto project = MakeFireProject(64, 48, EffectMode::Looping);
    project->EditPublish([&](CPublishSettings& publish) {
        publish.SetBackground(PublishFormat::Avi, PublishBackground::Transparent);
    });
    // The duration runs 8 frames past the longest particle life, so the looping part lasts beyond
    // one lifetime.
    project->SetDuration(project->MaxLifeFrames() + 8);
    const int prebuildStart = project->IntroEndingEndFrame();
    ASSERT_GT(prebuildStart, 0);

    CHeadlessRenderer run(*project);
    std::vector<float> progress;
    ASSERT_TRUE(run.StartPublishing([&](float fraction) { progress.push_back(fraction); }))
        << run.ErrorText();
    // Progress is reported once for each frame from prebuildStart up to the duration. The first
    // report is 0, and each report is taken before its frame, so the last stays below 1.
    ASSERT_EQ(static_cast<int>(progress.size()), project->DurationFrames() - prebuildStart);
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_LT(progress.back(), 1.0f);
    CRgbImage published;
    // Frames 0..5 are rendered in order, so published ends as frame 5 of the run.
    for (int frame = 0; frame <= 5; ++frame) {
        ASSERT_TRUE(run.RenderFrame(frame, published)) << run.ErrorText();
    }
    EXPECT_EQ(published.Width(), 64);
    EXPECT_EQ(published.Height(), 48);
    // The pre-built loop makes the first frames full of particles.
    EXPECT_TRUE(HasVisiblePixels(published));

    CHeadlessRenderer still(*project);
    CRgbImage rendered;
    // The fresh renderer is not started; RenderStill produces frame 5 alone, and it must match the
    // run.
    ASSERT_TRUE(still.RenderStill(5, rendered)) << still.ErrorText();
    EXPECT_EQ(BytesOf(rendered), BytesOf(published));
}

TEST(HeadlessRendererTest, OutputSizeOverrideAndRefusals) {
    auto project = MakeFireProject(64, 48, EffectMode::Intro);
    CHeadlessRenderer renderer(*project);
    CRgbImage frame;
    // Frames can be asked for only after StartPublishing.
    EXPECT_FALSE(renderer.RenderFrame(0, frame));
    EXPECT_EQ(renderer.ErrorText(), "Publishing has not been started");
    renderer.SetOutputSize(32, 24);
    // RenderStill needs no StartPublishing, and the override gives 32 x 24 RGBA, which is 3072
    // bytes.
    ASSERT_TRUE(renderer.RenderStill(2, frame)) << renderer.ErrorText();
    EXPECT_EQ(frame.ByteSize(), 32u * 24u * 4u);
    // Frame numbers run from 0 to DurationFrames() - 1, so frame 120 of 120 frames is refused.
    EXPECT_FALSE(renderer.RenderFrame(project->DurationFrames(), frame));
    EXPECT_EQ(renderer.ErrorText(), "Frame 120 is outside the project's 120 frames");
    renderer.SetOutputSize(0, 24);
    EXPECT_FALSE(renderer.StartPublishing());
}

} // namespace
