#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "image/RgbImage.h"
#include "swf/SwfDisplayList.h"
#include "swf/SwfMovie.h"

class CSwfVideoDecoder;

// Plays a Flash movie frame by frame into pictures: opens it, seeks to any frame (backwards
// too), and draws the frame scaled to fit the picture keeping its aspect, centred, with the
// background color around and behind it ("ShowAll").
class CSwfPlayer {
public:
    CSwfPlayer();
    ~CSwfPlayer();
    CSwfPlayer(const CSwfPlayer&) = delete;
    CSwfPlayer& operator=(const CSwfPlayer&) = delete;

    // False when the file is missing, not a movie, does not inflate or is cut short in its header.
    bool Open(const std::string& path);
    bool IsOpen() const { return open_; }

    int Width() const { return movie_.Width(); }
    int Height() const { return movie_.Height(); }
    float FrameRate() const { return movie_.FrameRate(); }
    // The frame count the movie declares.
    int FrameCount() const { return movie_.FrameCount(); }
    // The movie's own background color (its SetBackgroundColor tag, white without one).
    ColorRef MovieBackgroundColor() const;
    // The color drawn behind the movie instead of its own, until reset.
    void SetBackgroundColor(ColorRef color) { backgroundOverride_ = color; }
    void ResetBackgroundColor() { backgroundOverride_.reset(); }

    // Draws frame n (the last one for any later frame) into picture at its size, top row first:
    // an RGB picture over the background color, an RGBA picture with the background left
    // transparent. False when nothing is open or the picture is empty.
    bool DrawFrame(int frame, CRgbImage& picture);

    // What the movie holds that the player leaves out, as one sentence for the user; empty when
    // everything was drawn.
    std::string LeftOutNotice() const;

private:
    const SSwfBitmap* VideoFrame(std::size_t stream, int number);

    CSwfMovie movie_;
    bool open_ = false;
    std::unique_ptr<CSwfDisplayList> list_;
    std::map<std::size_t, std::unique_ptr<CSwfVideoDecoder>> videoDecoders_;
    std::optional<ColorRef> backgroundOverride_;
};
