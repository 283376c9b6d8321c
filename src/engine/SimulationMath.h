#pragma once

#include <climits>
#include <cmath>

#include "engine/SimulationRandom.h"

// Small arithmetic rules the simulation shares. Every conversion truncates toward zero; values an
// int cannot hold (and not-a-number) give INT_MIN, the result the x86 conversion instruction
// gives, so an absurd value read from a file neither crashes nor changes behaviour by platform.

inline int TruncateTowardZero(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) {
        return static_cast<int>(value);
    }
    return INT_MIN;
}

inline int TruncateTowardZero(float value) {
    return TruncateTowardZero(static_cast<double>(value));
}

// (int)(value × 100), the product formed exactly: a float times 100 always fits a double, so a
// time just below 0.35 gives 34, not 35.
inline int HundredthsOf(float value) {
    return TruncateTowardZero(static_cast<double>(value) * 100.0);
}

// Integer sum that wraps around instead of overflowing.
inline int WrappingSum(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

// Seeds the generator with s + 5, the offset every seeding point of the simulation uses.
inline void SeedWithOffset(int s) {
    SeedRandom(static_cast<unsigned>(s) + 5u);
}

// A life fraction above 1 keeps only its fractional part.
inline float WrapLifeFraction(float fraction) {
    return fraction > 1.0f ? fraction - std::floor(fraction) : fraction;
}
