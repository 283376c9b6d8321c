/*
 * Adapts the headless renderer to the publish frame source interface: the pre-build reports
 * progress and can be cancelled, each frame is drawn into the caller's image, and skipped frames
 * only advance the simulation. Renderer failures become results carrying the renderer's error
 * text.
 */
#include "publish/RenderedFrameSource.h"

namespace {

// The renderer reports its failures through ErrorText; a source reports them as results.
SIoResult Outcome(bool succeeded, const CHeadlessRenderer& renderer) {
    return succeeded ? SIoResult::Success() : SIoResult::Failure(renderer.ErrorText());
}

} // namespace

SIoResult CRenderedFrameSource::Start(const PrebuildProgress& progress) {
    bool cancelled = false;
    const bool started = renderer_.StartPublishing([&](float fraction) {
        // Once the callback has answered false, later progress is not passed on, so the cancel is
        // asked for and seen only once.
        if (!cancelled && progress) {
            cancelled = !progress(fraction);
        }
    });
    // A cancel is reported as a failure with no message, even when the renderer went on to start.
    if (cancelled) {
        return SIoResult::Failure();
    }
    return Outcome(started, renderer_);
}

SIoResult CRenderedFrameSource::RenderFrame(int index, CRgbImage& frame) {
    return Outcome(renderer_.RenderFrame(index, frame), renderer_);
}

SIoResult CRenderedFrameSource::SkipFrame(int index) {
    // Always succeeds: the renderer reports nothing back for a skipped frame.
    renderer_.SkipFrame(index);
    return SIoResult::Success();
}
