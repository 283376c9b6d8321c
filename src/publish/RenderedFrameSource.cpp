#include "publish/RenderedFrameSource.h"

bool CRenderedFrameSource::Start(const PrebuildProgress& progress) {
    bool cancelled = false;
    const bool started = renderer_.StartPublishing([&](float fraction) {
        if (!cancelled && progress) {
            cancelled = !progress(fraction);
        }
    });
    return started && !cancelled;
}

bool CRenderedFrameSource::SkipFrame(int index) {
    renderer_.Timeline().PublishFrame(index);
    return true;
}
