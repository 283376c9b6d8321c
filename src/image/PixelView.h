#pragma once

#include <cstddef>
#include <cstdint>

// Read-only view of packed pixels, top row first: R, G, B (channels 3) or R, G, B, A (channels 4).
struct SPixelView {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int channels = 3;

    const std::uint8_t* Pixel(int x, int y) const {
        return bits +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   static_cast<std::size_t>(channels);
    }
};
