#include "render/Timeline.h"

#include "project/EffectProject.h"
#include "render/MediaFrameProducer.h"

CTimeline::CTimeline(CEffectProject& project, CMediaFrameProducer* producer)
    : project_(project), simulation_(project), producer_(producer) {
    simulation_.SetShareOut([this](int count, const std::function<void(int)>& job) {
        workers_.Run(count, CBandWorkers::CoreCount() - 1, job);
    });
}

void CTimeline::Reset() {
    simulation_.Prepare();
}

void CTimeline::Seek(int n, bool restart) {
    if (loopPrebuild_ && n == 0 && restart) {
        Prebuild();
        return;
    }
    int begin = currentFrame_;
    if (n == 0) {
        if (!project_.UsesPrebuild()) {
            Reset();
        }
        begin = 0;
    } else if (restart) {
        Reset();
        begin = 0;
    }
    for (int frame = begin; frame <= n; ++frame) {
        SimulateStep(frame);
    }
}

// Simulates the end of the timeline so that frame 0 continues the last frame.
void CTimeline::Prebuild() {
    const int frames = project_.DurationFrames();
    const int start = project_.IntroEndingEndFrame();
    Reset();
    if (start > 0) {
        for (int frame = start; frame < frames; ++frame) {
            SimulateStep(frame);
            if (progress_) {
                progress_(static_cast<float>(frame - start) / static_cast<float>(frames - start));
            }
        }
    }
    currentFrame_ = 0;
}

void CTimeline::SimulateStep(int frame) {
    currentFrame_ = frame;
    if (producer_) {
        producer_->ProduceMediaFrame(frame);
    }
    const CRgbImage* maskSource = producer_ ? producer_->MaskSource() : nullptr;
    CRgbImage* display = producer_ ? producer_->SourceDisplay() : nullptr;
    simulation_.SimulateFrame(frame, maskSource, masksReady_, display);
}

void CTimeline::StartPublishing() {
    loopPrebuild_ = project_.UsesPrebuild();
    currentFrame_ = 0;
    Reset();
    Seek(0, true);
    // After the pre-build the simulation stands just before frame 0, and the first published
    // frame's seek is frame 0's step: a playback seek here as well would simulate frame 0 twice, and
    // frame 0 would no longer continue the last frame.
    if (!loopPrebuild_) {
        PlayStep();
    }
}

void CTimeline::PublishFrame(int frame) {
    currentFrame_ = frame;
    Seek(frame, false);
}

bool CTimeline::AdvanceFrame() {
    ++currentFrame_;
    if (currentFrame_ < project_.DurationFrames()) {
        return false;
    }
    currentFrame_ = 0;
    return true;
}
