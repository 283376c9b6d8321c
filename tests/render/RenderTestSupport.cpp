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
        const ColorRef colour = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.Bits() + (static_cast<std::size_t>(y) * width + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(RedOf(colour));
            pixel[1] = static_cast<std::uint8_t>(GreenOf(colour));
            pixel[2] = static_cast<std::uint8_t>(BlueOf(colour));
        }
    }
    return picture;
}

void WriteMovie(const std::string& path, int width, int height) {
    // The frame rectangle in twips: a 5-bit field size of 16, then Xmin, Xmax, Ymin, Ymax.
    std::string bits = "10000";
    for (const int twips : {0, width * 20, 0, height * 20}) {
        for (int i = 15; i >= 0; --i) {
            bits += ((twips >> i) & 1) ? '1' : '0';
        }
    }
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    std::vector<char> bytes = {'F', 'W', 'S', 6, 100, 0, 0, 0};
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        bytes.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    }
    const char rateAndCount[] = {0, 12, 24, 0}; // 12 frames per second, 24 frames
    bytes.insert(bytes.end(), rateAndCount, rateAndCount + 4);
    bytes.resize(100, 0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
