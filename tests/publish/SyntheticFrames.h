#pragma once

#include <cstdint>
#include <vector>

// Small generated frame sequences for the encoder and writer tests.
enum class CSyntheticScene {
    Flat,         // one color
    Gradient,     // smooth ramps drifting slowly
    MovingSquare, // a textured square moving over a dark background
    Noise,        // pseudo-random pixels, a new pattern in part of every frame
};

// Frame index of the scene: width × height pixels, B, G, R, top row first.
std::vector<std::uint8_t> SyntheticFrame(CSyntheticScene scene, int width, int height, int index);
// The same frame converted to the encoder's padded YUV 4:2:0 picture.
std::vector<std::uint8_t> SyntheticPicture(CSyntheticScene scene, int width, int height, int index);
