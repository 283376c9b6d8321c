#pragma once

#include <functional>
#include <string>

class CRgbImage;

// Where a publish run's frames come from: in the program, the renderer in publish mode at the
// output size. Start runs once (media, textures, and the loop pre-build in the modes that use it,
// reporting its progress as a fraction; the callback returns false to stop it); RenderFrame is
// then called for 0, 1, ... N − 1 in order.
class CPublishFrameSource {
public:
    using PrebuildProgress = std::function<bool(float fraction)>;

    virtual ~CPublishFrameSource() = default;
    virtual bool Start(const PrebuildProgress& progress) = 0;
    // Fills frame with the RGBA pixels of frame index at the output size, bottom row first.
    virtual bool RenderFrame(int index, CRgbImage& frame) = 0;
    virtual const std::string& ErrorText() const = 0;
};
