#pragma once

#include "base/IoResult.h"
#include "image/RgbImage.h"

#include <functional>

// Where a publish run's frames come from: in the program, the renderer in publish mode at the
// output size. Start runs once (media, textures, and the loop pre-build in the modes that use it,
// reporting its progress as a fraction; the callback returns false to stop it); then every frame
// from 0 in order is either skipped or rendered: a run of part of the frames skips those before
// its first one. A failure's message says why (a medium that cannot be read, no drawing context).
class CPublishFrameSource {
public:
    using PrebuildProgress = std::function<bool(float fraction)>;

    virtual ~CPublishFrameSource() = default;
    // A failure of a start stopped by progress carries no message.
    virtual SIoResult Start(const PrebuildProgress& progress) = 0;
    // Fills frame with the RGBA pixels of frame index at the output size, bottom row first.
    virtual SIoResult RenderFrame(int index, CRgbImage& frame) = 0;
    // Moves on through frame index as RenderFrame would, without giving its picture. A source that
    // can step its simulation without drawing does so; this one draws and drops the picture.
    virtual SIoResult SkipFrame(int index) {
        CRgbImage unused;
        return RenderFrame(index, unused);
    }
};
