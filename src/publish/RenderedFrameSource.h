#pragma once

#include "publish/PublishFrameSource.h"
#include "render/HeadlessRenderer.h"

// The frames of a publish run as the headless renderer draws them at the output size.
class CRenderedFrameSource : public CPublishFrameSource {
public:
    explicit CRenderedFrameSource(CHeadlessRenderer& renderer) : renderer_(renderer) {}

    bool Start(const PrebuildProgress& progress) override;
    bool RenderFrame(int index, CRgbImage& frame) override { return renderer_.RenderFrame(index, frame); }
    const std::string& ErrorText() const override { return renderer_.ErrorText(); }

private:
    CHeadlessRenderer& renderer_;
};
