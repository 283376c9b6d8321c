#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

// The frames a writer is handed, as libswscale must read them. Its SIMD input code reads up to
// 28 bytes past the end of a row, which past a tightly packed frame is memory that may not be
// mapped; so each frame is first copied into rows padded for it (and turned top row first).
class CScalerInput {
public:
    CScalerInput();
    ~CScalerInput();
    CScalerInput(const CScalerInput&) = delete;
    CScalerInput& operator=(const CScalerInput&) = delete;

    // Sets up rows for frames of one packed layout; false when out of memory.
    bool Allocate(AVPixelFormat format, int width, int height);
    // Converts a frame of packed rows without padding, the last row first, into destination.
    void ScaleBottomUp(SwsContext* converter, const std::uint8_t* pixels, AVFrame* destination);

private:
    AVFrame* rows_ = nullptr;
    int rowBytes_ = 0;
};
