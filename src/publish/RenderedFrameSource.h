#pragma once

#include "publish/PublishFrameSource.h"
#include "render/HeadlessRenderer.h"

// The frames of a publish run as the headless renderer draws them at the output size.
class CRenderedFrameSource : public CPublishFrameSource {
public:
    explicit CRenderedFrameSource(CHeadlessRenderer& renderer) : renderer_(renderer) {}

    bool Start(const PrebuildProgress& progress) override;
    bool RenderFrame(int index, CRgbImage& frame) override { return renderer_.RenderFrame(index, frame); }
    // Runs the frame's simulation steps only: nothing is drawn or read back.
    bool SkipFrame(int index) override;
    const std::string& ErrorText() const override { return renderer_.ErrorText(); }

private:
    CHeadlessRenderer& renderer_;
};
