#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "image/RgbImage.h"
#include "project/EffectProject.h"
#include "render/EglContext.h"
#include "support/ImageTestSupport.h"

class CParticleEffect;

// A project with a stage of stageWidth x stageHeight and one current effect without particle
// types.
std::unique_ptr<CEffectProject> MakeProject(int stageWidth, int stageHeight);
CParticleEffect& EffectOf(CEffectProject& project);

// A picture (top row first) whose upper half is top and lower half is bottom.
CRgbImage TwoBandPicture(int width, int height, ColorRef top, ColorRef bottom);

// A project with the default "Fire" effect on the logo picture, its stage and mode as given.
std::unique_ptr<CEffectProject> MakeFireProject(int stageWidth, int stageHeight, EffectMode mode);

// Tests that draw: one headless context for the whole suite, resized per drawing, as a publish
// run keeps one.
class HeadlessGlTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // Makes the suite's context current with a framebuffer of width x height.
    static void UseView(int width, int height);

    static CEglContext* context_;
};
