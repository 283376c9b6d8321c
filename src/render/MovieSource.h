#pragma once

#include <memory>
#include <string>

#include "base/IoResult.h"
#include "image/RgbImage.h"

// A background or an effect source that plays: a still picture, an animated GIF or a movie, seen
// alike as a numbered series of frames of one size.
class CMovieSource {
public:
    virtual ~CMovieSource() = default;

    // Reads the file; fails when it cannot be played, with the reader's reason as the message when
    // it gave one.
    virtual SIoResult Open(const std::string& path) = 0;
    // At least 1 once open.
    virtual int FrameCount() const = 0;
    // Frames per second the file asks for; 0 when it has no rate of its own (a still picture).
    virtual float FrameRate() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The color behind the frames where they draw nothing.
    virtual ColorRef BackgroundColor() const = 0;
    // Draws frame n (0 to FrameCount() - 1) into picture: RGB without alpha, Width() x Height(),
    // rows top-down. False when the frame cannot be drawn; picture is then unspecified.
    virtual bool DrawFrame(int frame, CRgbImage& picture) = 0;
    // What the user should know about the file once it is open (parts it cannot show); empty when
    // nothing.
    virtual std::string Notice() const { return {}; }
};

// The player for a movie file (the "swf" extension), already open; null when it cannot be played
// (CSwfMovieSource).
std::unique_ptr<CMovieSource> OpenMovie(const std::string& path);
