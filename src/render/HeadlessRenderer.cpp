#include "render/HeadlessRenderer.h"

#include "image/RgbImage.h"
#include "image/StraightAlpha.h"
#include "project/EffectProject.h"
#include "render/CpuParticleCanvas.h"

CHeadlessRenderer::CHeadlessRenderer(CEffectProject& project, FrameRenderer drawing, std::optional<int> cpuThreads)
    : project_(project), drawing_(drawing),
      cpuCanvas_(drawing == FrameRenderer::Cpu
                     ? std::make_unique<CCpuParticleCanvas>(cpuThreads.value_or(CCpuParticleCanvas::CoreCount()))
                     : nullptr),
      media_(project), timeline_(project, &media_),
      renderer_(project, timeline_.Simulation(), media_, true, cpuCanvas_.get()) {
}

CHeadlessRenderer::~CHeadlessRenderer() {
    // The renderer's textures belong to this context.
    if (drawing_ == FrameRenderer::Gl) {
        context_.MakeCurrent();
    }
}

void CHeadlessRenderer::SetOutputSize(int width, int height) {
    outputWidth_ = width;
    outputHeight_ = height;
}

void CHeadlessRenderer::SetPublishBackground(PublishBackground background) {
    background_ = background;
}

int CHeadlessRenderer::OutputWidth() const {
    return outputWidth_.value_or(project_.PublishWidth());
}

int CHeadlessRenderer::OutputHeight() const {
    return outputHeight_.value_or(project_.PublishHeight());
}

PublishBackground CHeadlessRenderer::Background() const {
    return background_.value_or(project_.PublishBackgroundSetting());
}

bool CHeadlessRenderer::Fail(const std::string& text) {
    error_ = text;
    return false;
}

bool CHeadlessRenderer::MakeContext() {
    if (drawing_ == FrameRenderer::Cpu) {
        return true;
    }
    if (!context_.IsValid()) {
        if (!context_.Create(OutputWidth(), OutputHeight())) {
            return Fail(context_.ErrorText());
        }
        renderer_.InitializeContext();
        return true;
    }
    if (!context_.MakeCurrent()) {
        return Fail("The OpenGL context could not be made current");
    }
    if (context_.Width() != OutputWidth() || context_.Height() != OutputHeight()) {
        if (!context_.Resize(OutputWidth(), OutputHeight())) {
            return Fail(context_.ErrorText());
        }
    }
    return true;
}

bool CHeadlessRenderer::StartPublishing(const ProgressHook& progress) {
    // The GL context refuses an empty frame by itself; the CPU canvas must be told.
    if (OutputWidth() < 1 || OutputHeight() < 1) {
        return Fail("The output size " + std::to_string(OutputWidth()) + " x " +
                    std::to_string(OutputHeight()) + " is empty");
    }
    if (!MakeContext()) {
        return false;
    }
    frameWidth_ = OutputWidth();
    frameHeight_ = OutputHeight();
    const AlphaMode alpha = project_.PublishSettings().Alpha();
    renderer_.PreparePublishing(Background(), alpha);
    straightAlpha_ = Background() == PublishBackground::Transparent && alpha == AlphaMode::Straight;
    renderer_.LoadMedia();
    steppedAhead_.reset();
    timeline_.SetPrebuildProgress(progress);
    timeline_.StartPublishing();
    return true;
}

bool CHeadlessRenderer::IsFrameInRange(int frame) {
    if (frame < 0 || frame >= project_.PublishFrameCount()) {
        return Fail("Frame " + std::to_string(frame) + " is outside the project's " +
                    std::to_string(project_.PublishFrameCount()) + " frames");
    }
    return true;
}

bool CHeadlessRenderer::RenderFrame(int index, CRgbImage& rgbaBottomUp) {
    return DrawFrame(index, rgbaBottomUp, index + 1 < project_.PublishFrameCount());
}

void CHeadlessRenderer::SkipFrame(int index) {
    StepTo(index);
}

void CHeadlessRenderer::StepTo(int frame) {
    const bool stepped = steppedAhead_ == frame;
    steppedAhead_.reset();
    if (!stepped) {
        timeline_.PublishFrame(frame);
    }
}

bool CHeadlessRenderer::DrawFrame(int index, CRgbImage& rgbaBottomUp, bool stepNext) {
    if (!IsFrameInRange(index)) {
        return false;
    }
    if (!MakeCurrent() || !renderer_.IsReady()) {
        return Fail("Publishing has not been started");
    }
    StepTo(index);
    renderer_.Draw(frameWidth_, frameHeight_);
    if (cpuCanvas_ && stepNext) {
        // The sprites are queued as copies: the simulation is free to move on while they draw.
        cpuCanvas_->StartDrawing();
        timeline_.PublishFrame(index + 1);
        steppedAhead_ = index + 1;
    }
    if (!ReadFrame(rgbaBottomUp)) {
        return Fail(drawing_ == FrameRenderer::Gl ? "The frame could not be read back from OpenGL"
                                                  : "The frame could not be drawn");
    }
    return true;
}

void CHeadlessRenderer::DrawOnly() {
    if (MakeCurrent()) {
        renderer_.Draw(frameWidth_, frameHeight_);
        renderer_.FinishDrawing();
    }
}

bool CHeadlessRenderer::ReadDrawn(CRgbImage& rgbaBottomUp) {
    return MakeCurrent() && ReadFrame(rgbaBottomUp);
}

bool CHeadlessRenderer::ReadFrame(CRgbImage& rgbaBottomUp) {
    if (cpuCanvas_) {
        // The rows turn into straight alpha where they are drawn, in the same bands.
        if (!renderer_.PrepareReadBack(frameWidth_, frameHeight_, rgbaBottomUp)) {
            return false;
        }
        return cpuCanvas_->ReadPixels(rgbaBottomUp, straightAlpha_ ? CCpuParticleCanvas::RowWork(
                                                                         [&rgbaBottomUp](int firstRow, int endRow) {
                                                                             PremultipliedRowsToStraight(
                                                                                 rgbaBottomUp, firstRow, endRow);
                                                                         })
                                                                   : CCpuParticleCanvas::RowWork());
    }
    if (!renderer_.ReadDrawn(frameWidth_, frameHeight_, rgbaBottomUp)) {
        return false;
    }
    if (straightAlpha_) {
        PremultipliedToStraight(rgbaBottomUp);
    }
    return true;
}

bool CHeadlessRenderer::MakeCurrent() {
    return drawing_ == FrameRenderer::Cpu || context_.MakeCurrent();
}

bool CHeadlessRenderer::RenderStill(int frame, CRgbImage& rgbaBottomUp, const ProgressHook& progress) {
    if (!IsFrameInRange(frame) || !StartPublishing(progress)) {
        return false;
    }
    for (int earlier = 0; earlier < frame; ++earlier) {
        timeline_.PublishFrame(earlier);
    }
    return DrawFrame(frame, rgbaBottomUp, false);
}
