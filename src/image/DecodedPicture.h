#pragma once

#include <cstdint>
#include <vector>

// What a decoder hands back: every frame as packed R, G, B bytes, top row first, all frames of the
// same size; delays in hundredths of a second (empty when the file has none).
struct SDecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<int> delays;
    // Set by a reader that refused the file for the size it declares (PictureLimits.h); 0 otherwise.
    std::int64_t refusedWidth = 0;
    std::int64_t refusedHeight = 0;
};
