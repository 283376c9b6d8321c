#pragma once

#include <functional>
#include <optional>
#include <string>

#include "project/ProjectTypes.h"
#include "render/EglContext.h"
#include "render/GLRenderer.h"
#include "render/MediaSources.h"
#include "render/Timeline.h"

class CEffectProject;
class CRgbImage;

// Renders a project's frames as a publish run does, without a window: a headless OpenGL context
// of the output size (made once per run), a publish-mode renderer, the media and the timeline.
// The output size is the project's publish size for its chosen format unless overridden, and the
// background that of the format's setting unless overridden.
class CHeadlessRenderer {
public:
    // Receives the fraction done of the loop pre-build.
    using ProgressHook = std::function<void(float)>;

    explicit CHeadlessRenderer(CEffectProject& project);
    ~CHeadlessRenderer();
    CHeadlessRenderer(const CHeadlessRenderer&) = delete;
    CHeadlessRenderer& operator=(const CHeadlessRenderer&) = delete;

    void SetOutputSize(int width, int height);
    void SetPublishBackground(PublishBackground background);
    int OutputWidth() const;
    int OutputHeight() const;
    PublishBackground Background() const;

    // Makes the context, loads the media and textures, and pre-builds the loop in the modes that
    // start full. False with ErrorText() when no context of the output size can be made.
    bool StartPublishing(const ProgressHook& progress = {});
    // Simulates up to frame index, draws it and reads it back (RGBA, bottom row first). Frames are
    // asked for in order from 0 after StartPublishing, as a publish run takes them.
    bool RenderFrame(int index, CRgbImage& rgbaBottomUp);
    // Frame `frame` exactly as a publish run gives it: a fresh start, then every frame before it.
    bool RenderStill(int frame, CRgbImage& rgbaBottomUp, const ProgressHook& progress = {});
    const std::string& ErrorText() const { return error_; }

    CGLRenderer& Renderer() { return renderer_; }
    CMediaSources& Media() { return media_; }
    CTimeline& Timeline() { return timeline_; }

private:
    bool Fail(const std::string& text);
    bool MakeContext();
    bool IsFrameInRange(int frame);

    CEffectProject& project_;
    std::optional<int> outputWidth_;
    std::optional<int> outputHeight_;
    std::optional<PublishBackground> background_;
    std::string error_;
    // Declared before the renderer: the renderer deletes its textures while the context lives.
    CEglContext context_;
    CMediaSources media_;
    CGLRenderer renderer_;
    CTimeline timeline_;
};
