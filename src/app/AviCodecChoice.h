#pragma once

#include <cstdint>

// The AVI compressor settings the chooser edits: the compressor's code ('DIB ' uncompressed) and
// the quality (0..10000), key-frame interval (frames) and data rate (kilobytes per second) it is
// given.
struct SAviCodecChoice {
    std::uint32_t fourcc = 0;
    int quality = 0;
    int keyFrameRate = 0;
    int dataRate = 0;
};
