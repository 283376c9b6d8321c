#pragma once

#include <cstddef>
#include <cstdint>

struct SEmitterMask;

// One pass of an emitter over its mask in row order (columns within a row, rows from 0), handing
// out emission points every so many emitting pixels.
class CMaskScan {
public:
    explicit CMaskScan(const SEmitterMask& mask);

    // Whether the mask holds any emitting pixel at all.
    bool HasEmittingPixel() const;
    // True once the cursor has passed the last pixel.
    bool Ended() const { return cursor_ >= end_; }
    // Walks on from the cursor, counting emitting pixels, and takes the first emitting pixel at
    // which the count reaches n - 1 (the n-th one from the cursor; the first one when n is below
    // 2). Its position relative to the mask's centre goes to x and y. False, with the scan ended,
    // when no pixel was taken.
    bool TakeEmissionPoint(long long n, float& x, float& y);

private:
    bool Emits(std::size_t pixel) const { return alpha_[pixel * 4] != 0; }

    const std::uint8_t* alpha_; // fourth byte of the first pixel
    int width_;
    int height_;
    std::size_t cursor_ = 0;
    std::size_t end_;
};
