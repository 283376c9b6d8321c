#pragma once

#include <cstdint>
#include <vector>

// What a decoder hands back: every frame as packed R, G, B bytes, top row first, all frames of the
// same size; delays in hundredths of a second (empty when the file has none).
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<int> delays;
};
