#include "render/RenderTestSupport.h"

#include <fstream>
#include <vector>

#include "engine/ParticleEffect.h"

CEglContext* HeadlessGlTest::context_ = nullptr;

void HeadlessGlTest::SetUpTestSuite() {
    context_ = new CEglContext;
    context_->Create(64, 64);
}

void HeadlessGlTest::TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
}

void HeadlessGlTest::SetUp() {
    ASSERT_TRUE(context_->IsValid()) << context_->ErrorText();
}

void HeadlessGlTest::UseView(int width, int height) {
    ASSERT_TRUE(context_->MakeCurrent());
    ASSERT_TRUE(context_->Resize(width, height));
}

std::unique_ptr<CEffectProject> MakeFireProject(int stageWidth, int stageHeight, EffectMode mode) {
    auto project = std::make_unique<CEffectProject>();
    project->InitDefaults();
    project->SetStageWidth(stageWidth);
    project->SetStageHeight(stageHeight);
    project->SetEffectMode(mode);
    project->SetRandomSeed(7);
    return project;
}

std::unique_ptr<CEffectProject> MakeProject(int stageWidth, int stageHeight) {
    auto project = std::make_unique<CEffectProject>();
    project->SetStageWidth(stageWidth);
    project->SetStageHeight(stageHeight);
    project->CreateEffect(0);
    return project;
}

CParticleEffect& EffectOf(CEffectProject& project) {
    return *project.CurrentEditableEffect();
}

CRgbImage TwoBandPicture(int width, int height, ColorRef top, ColorRef bottom) {
    CRgbImage picture;
    picture.Create(width, height, false);
    for (int y = 0; y < height; ++y) {
        const ColorRef color = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.Bits() + (static_cast<std::size_t>(y) * width + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(RedOf(color));
            pixel[1] = static_cast<std::uint8_t>(GreenOf(color));
            pixel[2] = static_cast<std::uint8_t>(BlueOf(color));
        }
    }
    return picture;
}

