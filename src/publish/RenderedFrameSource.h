#pragma once

#include "publish/PublishFrameSource.h"
#include "render/HeadlessRenderer.h"

// The frames of a publish run as the headless renderer draws them at the output size.
class CRenderedFrameSource : public CPublishFrameSource {
public:
    explicit CRenderedFrameSource(CHeadlessRenderer& renderer) : renderer_(renderer) {}

    SIoResult Start(const PrebuildProgress& progress) override;
    SIoResult RenderFrame(int index, CRgbImage& frame) override;
    // Runs the frame's simulation steps only: nothing is drawn or read back.
    SIoResult SkipFrame(int index) override;

private:
    CHeadlessRenderer& renderer_;
};
