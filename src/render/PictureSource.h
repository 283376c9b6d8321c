#pragma once

#include "image/RgbImage.h"
#include "render/MovieSource.h"

// A still picture or an animated GIF as a movie source: its frames as read from the file.
class CPictureSource : public CMovieSource {
public:
    SIoResult Open(const std::string& path) override;
    int FrameCount() const override;
    // An animation's rate comes from the delay of its first frame; a still has none.
    float FrameRate() const override;
    int Width() const override { return picture_.Width(); }
    int Height() const override { return picture_.Height(); }
    // Pictures cover their whole frame: black stands behind nothing.
    ColorRef BackgroundColor() const override { return MakeColorRef(0, 0, 0); }
    bool DrawFrame(int frame, CRgbImage& picture) override;

    // Scales every frame of a picture larger than limit x limit down into that box, keeping its
    // aspect (sizes truncated).
    void FitWithin(int limit);

private:
    CRgbImage picture_;
};
