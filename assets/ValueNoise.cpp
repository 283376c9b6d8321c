#include "ValueNoise.h"

#include <cmath>

namespace {

std::uint32_t MixBits(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Quintic fade: zero first and second derivatives at the lattice points hide the grid.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

float CValueNoise::Lattice(int column, int row) const {
    const std::uint32_t h = MixBits(static_cast<std::uint32_t>(column) * 0x8DA6B343u ^
                                    static_cast<std::uint32_t>(row) * 0xD8163841u ^ seed_ * 0xCB1AB31Fu);
    return static_cast<float>(h >> 8) * (1.0f / 16777215.0f);
}

float CValueNoise::Sample(float x, float y) const {
    const float floorX = std::floor(x);
    const float floorY = std::floor(y);
    const int column = static_cast<int>(floorX);
    const int row = static_cast<int>(floorY);
    const float fx = Fade(x - floorX);
    const float fy = Fade(y - floorY);
    const float top = Lerp(Lattice(column, row), Lattice(column + 1, row), fx);
    const float bottom = Lerp(Lattice(column, row + 1), Lattice(column + 1, row + 1), fx);
    return Lerp(top, bottom, fy);
}

float CValueNoise::Fractal(float x, float y, int octaves) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float totalWeight = 0.0f;
    float frequency = 1.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * Sample(x * frequency + 17.0f * octave, y * frequency - 31.0f * octave);
        totalWeight += weight;
        weight *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / totalWeight;
}
