/*
 * Walks an RGBA emitter mask and treats a pixel with non-zero alpha as emitting.
 */
#include "engine/MaskScan.h"

#include "engine/ParticleEffect.h"

CMaskScan::CMaskScan(const SEmitterMask& mask)
    : alpha_(mask.pixels.empty() ? nullptr : mask.pixels.data() + 3), width_(mask.width),
      height_(mask.height), end_(mask.pixels.size() / 4) {
    // Caps the scan at width × height when the buffer holds more pixels; an empty buffer leaves
    // end at 0.
    const std::size_t declared =
        width_ > 0 && height_ > 0 ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : 0;
    if (declared < end_) {
        end_ = declared;
    }
}

bool CMaskScan::HasEmittingPixel() const {
    for (std::size_t pixel = 0; pixel < end_; ++pixel) {
        if (Emits(pixel)) {
            return true;
        }
    }
    return false;
}

bool CMaskScan::TakeEmissionPoint(long long n, float& x, float& y) {
    long long passed = 0;
    for (; cursor_ < end_; ++cursor_) {
        if (!Emits(cursor_)) {
            continue;
        }
        // The count restarts on each call; with n = 3, the third emitting pixel from the cursor is
        // taken.
        if (passed >= n - 1) {
            const auto width = static_cast<std::size_t>(width_);
            // For width 4, column 0 gives x = 2 and column 3 gives x = -1.
            x = static_cast<float>(width_) / 2.0f - static_cast<float>(cursor_ % width);
            y = static_cast<float>(height_) / 2.0f - static_cast<float>(cursor_ / width);
            ++cursor_;
            return true;
        }
        ++passed;
    }
    return false;
}
