#pragma once

#include <string>

#include "render/MovieSource.h"
#include "render/SwfPlayer.h"

// A Flash movie as a background or effect source: its frames drawn by CSwfPlayer at the movie's
// own size.
class CSwfMovieSource : public CMovieSource {
public:
    SIoResult Open(const std::string& path) override;
    int FrameCount() const override;
    float FrameRate() const override { return player_.FrameRate(); }
    int Width() const override { return player_.Width(); }
    int Height() const override { return player_.Height(); }
    ColorRef BackgroundColor() const override { return player_.MovieBackgroundColor(); }
    bool DrawFrame(int frame, CRgbImage& picture) override;
    std::string Notice() const override { return player_.LeftOutNotice(); }

private:
    CSwfPlayer player_;
};
