#pragma once

#include <cstdint>

// Smooth lattice noise driven by an integer hash of a fixed seed: the same seed gives the same
// pattern on every build.
class CValueNoise {
public:
    explicit CValueNoise(std::uint32_t seed) : seed_(seed) {}

    // 0..1, continuous, one lattice cell per unit.
    float Sample(float x, float y) const;
    // Sum of octaves, each twice the frequency and half the weight of the last, scaled to 0..1.
    float Fractal(float x, float y, int octaves) const;

private:
    float Lattice(int column, int row) const;

    std::uint32_t seed_;
};
