#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes greyscale frames as a looping animated GIF89a: one 256-level grey palette for the whole
// file, full-size frames, each with its own delay.
class CGifAnimationWriter {
public:
    CGifAnimationWriter(int width, int height) : width_(width), height_(height) {}

    // grey holds width x height bytes, top row first; delay is in hundredths of a second.
    void AddFrame(std::vector<std::uint8_t> grey, int delay);
    // Throws std::runtime_error naming the file when it cannot be written completely; a partly
    // written file is removed.
    void Write(const std::string& path) const;

private:
    struct Frame {
        std::vector<std::uint8_t> grey;
        int delay;
    };

    void WriteFrames(const std::string& path) const;

    int width_;
    int height_;
    std::vector<Frame> frames_;
};
