#pragma once

#include <cstdint>

// A small xorshift generator with a fixed seed, so every build draws the same numbers.
class CSeededRandom {
public:
    explicit CSeededRandom(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    // Uniform in 0 .. count - 1.
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint32_t>(count)); }

private:
    std::uint32_t state_;
};
