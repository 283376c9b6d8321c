/*
 * Generates small, repeatable BGR test frames for four kinds of scene, and the same frames in the
 * encoder's padded YUV 4:2:0 layout. SyntheticFrame fills width × height × 3 bytes pixel by pixel
 * through SetPixel, choosing colors by scene and frame index. Pseudo-random values come from a
 * linear congruential step whose state is seeded from the index, so a given scene, size and index
 * always yields the same bytes. SyntheticPicture builds that frame and passes it through the
 * encoder's own color conversion.
 */
#include "publish/SyntheticFrames.h"

#include "publish/H263Encoder.h"

#include <cstddef>

namespace {

// Pixels are stored row by row, three bytes each in B, G, R order; the caller keeps x and y inside
// the frame.
void SetPixel(std::vector<std::uint8_t>& frame, int width, int x, int y, int b, int g, int r) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    frame[at] = static_cast<std::uint8_t>(b);
    frame[at + 1] = static_cast<std::uint8_t>(g);
    frame[at + 2] = static_cast<std::uint8_t>(r);
}

// One linear congruential step on the caller's state; only the top 8 bits are returned, so each
// result fits one channel.
std::uint32_t NextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

} // namespace

std::vector<std::uint8_t> SyntheticFrame(CSyntheticScene scene, int width, int height, int index) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height * 3);
    // The seed depends only on the index, so each frame gets different noise while reruns repeat
    // it exactly.
    std::uint32_t random = 12345u + static_cast<std::uint32_t>(index) * 7919u;
    // The square moves 3 pixels right and 2 down per frame: frame 4 puts its corner at (14, 9).
    const int squareX = 2 + 3 * index;
    const int squareY = 1 + 2 * index;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            switch (scene) {
            case CSyntheticScene::Flat:
                SetPixel(frame, width, x, y, 40, 160, 200);
                break;
            case CSyntheticScene::Gradient:
                // Blue ramps across, green ramps down, and red shifts by 3 each frame and wraps at
                // 256: x = 10 in a 32-wide frame gives blue 10 × 255 / 32 = 79.
                SetPixel(frame, width, x, y, x * 255 / width, y * 255 / height, (x + y + 3 * index) & 255);
                break;
            case CSyntheticScene::MovingSquare: {
                const bool inside = x >= squareX && x < squareX + 12 && y >= squareY && y < squareY + 12;
                // texture stays in 0 to 127, so blue runs 90 to 217 and green 73 to 200 inside the
                // square.
                const int texture = ((x - squareX) * 37 + (y - squareY) * 11) & 127;
                SetPixel(frame, width, x, y, inside ? 90 + texture : 20, inside ? 200 - texture : 30,
                         inside ? 250 : 40);
                break;
            }
            case CSyntheticScene::Noise: {
                // The left half keeps a fixed pattern, the right half changes every frame.
                std::uint32_t fixed = static_cast<std::uint32_t>(y * width + x) * 2654435761u;
                // A reference, so NextRandom advances whichever state is chosen; fixed is rebuilt
                // from the position for every pixel, while random carries on across the whole
                // frame.
                std::uint32_t& source = x < width / 2 ? fixed : random;
                SetPixel(frame, width, x, y, static_cast<int>(NextRandom(source)),
                         static_cast<int>(NextRandom(source)), static_cast<int>(NextRandom(source)));
                break;
            }
            }
        }
    }
    return frame;
}

std::vector<std::uint8_t> SyntheticPicture(CSyntheticScene scene, int width, int height, int index) {
    const std::vector<std::uint8_t> frame = SyntheticFrame(scene, width, height, index);
    // The size comes from the encoder, which owns the padded layout; ConvertToYuv reads 3 bytes
    // per pixel.
    std::vector<std::uint8_t> picture(CH263Encoder::PictureBufferSize(width, height));
    CH263Encoder::ConvertToYuv(width, height, frame.data(), 3, picture.data());
    return picture;
}
