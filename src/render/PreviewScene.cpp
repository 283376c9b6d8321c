/*
 * Holds one preview's project, media, timeline and renderer, drawing either through a headless GL
 * context or a CPU canvas chosen at construction. Load reads a project snapshot and restarts the
 * timeline; StepNext advances one frame and wraps past the end; drawing is split into StartDraw
 * and FinishDraw so the caller can step while the drawing works, and FinishDraw reads the pixels
 * back and flips them to top row first. Every GL use first makes the context current, since the
 * scene may be driven from a thread other than the one that created it.
 */
#include "render/PreviewScene.h"

#include <algorithm>
#include <cstring>

#include "engine/ParticleEffect.h"
#include "engine/Simulation.h"
#include "project/EffectProject.h"
#include "render/CpuParticleCanvas.h"
#include "render/GLRenderer.h"
#include "render/MediaSources.h"
#include "render/OpenGlProbe.h"
#include "render/Timeline.h"

namespace {

bool WantsGl(PreviewDrawing drawing) {
    switch (drawing) {
    case PreviewDrawing::Cpu:
        return false;
    case PreviewDrawing::Gl:
        // An explicit GL request still falls back to the CPU canvas where no context can be made.
        return ProbeOpenGl().available;
    case PreviewDrawing::Automatic:
        break;
    }
    // Where OpenGL is drawn by the processor anyway, the CPU canvas draws the same frame faster.
    return ProbeOpenGl().available && !ProbeOpenGl().software;
}

bool MaskBuiltEmpty(const CSimulation& simulation, const CParticleEffect& effect) {
    const SEmitterMask* built = simulation.MaskOf(effect);
    // No mask built, or one without size, does not count as empty: only a built mask with every
    // pixel transparent does.
    if (!built || built->width <= 0 || built->height <= 0) {
        return false;
    }
    // Every fourth byte from index 3 is the alpha of a four-byte pixel.
    for (std::size_t alpha = 3; alpha < built->pixels.size(); alpha += 4) {
        if (built->pixels[alpha] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

CPreviewScene::CPreviewScene(PreviewDrawing drawing) : project_(std::make_unique<CEffectProject>()) {
    // The framebuffer follows the view's size at every draw.
    if (!WantsGl(drawing) || !context_.Create(16, 16)) {
        cpuCanvas_ = std::make_unique<CCpuParticleCanvas>();
    }
    media_ = std::make_unique<CMediaSources>(*project_);
    timeline_ = std::make_unique<CTimeline>(*project_, media_.get());
    renderer_ =
        std::make_unique<CGLRenderer>(*project_, timeline_->Simulation(), *media_, false, cpuCanvas_.get());
    if (UsesGl()) {
        renderer_->InitializeContext();
    }
}

CPreviewScene::~CPreviewScene() {
    // The renderer's textures belong to the context.
    MakeCurrent();
    renderer_.reset();
}

bool CPreviewScene::MakeCurrent() {
    return !UsesGl() || context_.MakeCurrent();
}

void CPreviewScene::Load(const std::vector<std::uint8_t>& snapshot, bool reloadMedia,
                         const SPreviewDisplay& display) {
    MakeCurrent();
    // Written by this program a moment ago: it reads back. Should it not, the run shows the
    // project as far as it was read.
    project_->ReadRecord(snapshot);
    renderer_->SetDisplay(display);
    // Media are read on the first load or when asked; otherwise only the textures are rebuilt from
    // media already read.
    if (reloadMedia || !loaded_) {
        renderer_->LoadMedia();
    } else {
        renderer_->LoadTextures();
    }
    loaded_ = true;
    // Every load starts the simulation over; the caller brings it back to its frame.
    Restart();
}

void CPreviewScene::SetDisplay(const SPreviewDisplay& display) {
    renderer_->SetDisplay(display);
}

const std::vector<std::string>& CPreviewScene::MediaProblems() const {
    return media_->Problems();
}

int CPreviewScene::FrameCount() const {
    return std::max(1, project_->DurationFrames());
}

float CPreviewScene::FrameRate() const {
    return project_->FrameRate();
}

void CPreviewScene::Restart() {
    timeline_->Reset();
    timeline_->SetCurrentFrame(0);
    standing_ = kBeforeStart;
}

int CPreviewScene::NextFrame() const {
    // Wraps to 0 past the last frame: with 100 frames, standing at 99 steps to 0.
    return standing_ + 1 >= FrameCount() ? 0 : standing_ + 1;
}

void CPreviewScene::StepNext() {
    standing_ = NextFrame();
    timeline_->PublishFrame(standing_);
}

bool CPreviewScene::Draw(int width, int height, int divisor, bool playing, SPreviewFrame& frame) {
    return StartDraw(width, height, divisor, playing, frame) && FinishDraw(frame);
}

bool CPreviewScene::StartDraw(int width, int height, int divisor, bool playing, SPreviewFrame& frame) {
    // Integer division, at least 1: width 801 at divisor 2 draws 400.
    const int drawnWidth = std::max(1, width / divisor);
    const int drawnHeight = std::max(1, height / divisor);
    if (!loaded_ || !MakeCurrent()) {
        return false;
    }
    // The context is resized only when the drawn size changes; a failed resize skips the frame.
    if (UsesGl() && (context_.Width() != drawnWidth || context_.Height() != drawnHeight) &&
        !context_.Resize(drawnWidth, drawnHeight)) {
        return false;
    }
    renderer_->SetPlaying(playing);
    renderer_->SetResolutionDivisor(divisor);
    if (cpuCanvas_) {
        // A frame drawn smaller while playing is a draft: it is shown once, scaled up.
        cpuCanvas_->SetTexelFetch(playing && divisor > 1 ? TexelFetch::Nearest : TexelFetch::Linear);
    }
    renderer_->Draw(drawnWidth, drawnHeight);
    if (cpuCanvas_) {
        cpuCanvas_->StartDrawing();
    }
    frame.width = drawnWidth;
    frame.height = drawnHeight;
    frame.divisor = divisor;
    frame.playing = playing;
    // Read at StartDraw, so the facts match the frame drawn even if the caller steps before
    // FinishDraw.
    FillFacts(frame);
    return true;
}

bool CPreviewScene::FinishDraw(SPreviewFrame& frame) {
    const int drawnWidth = frame.width;
    const int drawnHeight = frame.height;
    // ReadDrawn finishes the drawing begun in StartDraw and fills readBack_; a failure drops the
    // frame.
    if (!MakeCurrent() || !renderer_->ReadDrawn(drawnWidth, drawnHeight, readBack_)) {
        return false;
    }
    // Read back bottom row first; the pane wants the top row first.
    const std::size_t rowBytes = static_cast<std::size_t>(drawnWidth) * 4;
    frame.pixels.resize(rowBytes * static_cast<std::size_t>(drawnHeight));
    for (int row = 0; row < drawnHeight; ++row) {
        // Row r of the read-back lands at height - 1 - r: with height 3, row 0 becomes row 2.
        std::memcpy(frame.pixels.data() + rowBytes * static_cast<std::size_t>(drawnHeight - 1 - row),
                    readBack_.Bits() + rowBytes * static_cast<std::size_t>(row), rowBytes);
    }
    return true;
}

void CPreviewScene::FillFacts(SPreviewFrame& frame) const {
    // Before the first step the frame reports 0 rather than the before-start value.
    frame.frame = std::max(standing_, 0);
    frame.liveCount = timeline_->Simulation().LiveCount();
    const CParticleEffect* effect = project_->CurrentEditableEffect();
    frame.maskBuiltEmpty = effect && MaskBuiltEmpty(timeline_->Simulation(), *effect);
    frame.sourceWidth = media_->SourceWidth();
    frame.sourceHeight = media_->SourceHeight();
}
