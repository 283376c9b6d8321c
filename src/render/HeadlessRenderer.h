#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "project/ProjectTypes.h"
#include "render/EglContext.h"
#include "render/GLRenderer.h"
#include "render/MediaSources.h"
#include "render/Timeline.h"

class CEffectProject;
class CRgbImage;
class CCpuParticleCanvas;

// What draws the frames: the CPU canvas, the same bytes on any machine, or OpenGL, whose bytes
// follow the installed driver.
enum class FrameRenderer { Cpu, Gl };

// Renders a project's frames as a publish run does, without a window: a publish-mode renderer
// drawing on the CPU or into a headless OpenGL context of the output size (made once per run), the
// media and the timeline.
// The output size is the project's publish size for its chosen format unless overridden, and the
// background that of the format's setting unless overridden; the alpha of a transparent background
// follows the project's publish alpha mode.
class CHeadlessRenderer {
public:
    // Receives the fraction done of the loop pre-build.
    using ProgressHook = std::function<void(float)>;

    // cpuThreads: the most threads the CPU canvas draws a frame with, one per core unless given;
    // the frames are the same for any number.
    explicit CHeadlessRenderer(CEffectProject& project, FrameRenderer drawing = FrameRenderer::Cpu,
                               std::optional<int> cpuThreads = std::nullopt);
    ~CHeadlessRenderer();
    CHeadlessRenderer(const CHeadlessRenderer&) = delete;
    CHeadlessRenderer& operator=(const CHeadlessRenderer&) = delete;

    void SetOutputSize(int width, int height);
    void SetPublishBackground(PublishBackground background);
    int OutputWidth() const;
    int OutputHeight() const;
    PublishBackground Background() const;

    // Makes the context (OpenGL only), loads the media and textures, and pre-builds the loop in the
    // modes that start full. False with ErrorText() when no context of the output size can be made.
    bool StartPublishing(const ProgressHook& progress = {});
    // Simulates up to frame index, draws it and reads it back (RGBA, bottom row first). Frames are
    // asked for in order from 0 after StartPublishing, as a publish run takes them. With the CPU
    // canvas, the next frame's step runs while this frame's bands draw.
    bool RenderFrame(int index, CRgbImage& rgbaBottomUp);
    // Moves on through frame index as RenderFrame would, without drawing it.
    void SkipFrame(int index);
    // Frame `frame` exactly as a publish run gives it: a fresh start, then every frame before it.
    bool RenderStill(int frame, CRgbImage& rgbaBottomUp, const ProgressHook& progress = {});
    const std::string& ErrorText() const { return error_; }

    CGLRenderer& Renderer() { return renderer_; }
    CMediaSources& Media() { return media_; }
    CTimeline& Timeline() { return timeline_; }
    FrameRenderer Drawing() const { return drawing_; }
    // Draws the current frame of the timeline to the end without reading it back, and reads back
    // what was drawn without drawing: the two halves of RenderFrame, for timing them.
    void DrawOnly();
    bool ReadDrawn(CRgbImage& rgbaBottomUp);

private:
    bool Fail(const std::string& text);
    bool MakeContext();
    bool MakeCurrent();
    bool ReadFrame(CRgbImage& rgbaBottomUp);
    bool IsFrameInRange(int frame);
    bool DrawFrame(int index, CRgbImage& rgbaBottomUp, bool stepNext);
    void StepTo(int frame);

    CEffectProject& project_;
    FrameRenderer drawing_;
    std::optional<int> outputWidth_;
    std::optional<int> outputHeight_;
    std::optional<PublishBackground> background_;
    // Whether the run's frames are turned from premultiplied into straight alpha after reading.
    bool straightAlpha_ = false;
    std::string error_;
    // The size of the run's frames, fixed when publishing starts.
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    // The frame the timeline was stepped to ahead of its turn, while the frame before it drew.
    std::optional<int> steppedAhead_;
    // Declared before the renderer: the renderer deletes its textures while the context lives.
    CEglContext context_;
    std::unique_ptr<CCpuParticleCanvas> cpuCanvas_;
    CMediaSources media_;
    // Declared before the renderer, which draws the timeline's simulation.
    CTimeline timeline_;
    CGLRenderer renderer_;
};
