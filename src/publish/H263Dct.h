#pragma once

#include <array>
#include <cstdint>

// The 8×8 transform of the Spark encoder: the orthonormal two-dimensional DCT-II by the separable
// fast factorisation. Blocks are 64 16-bit values, row-major (row = vertical frequency for
// coefficients), 16-byte aligned; the zigzag scan applies when levels are written.
namespace H263Dct {

// Scan position -> row-major index.
extern const std::array<int, 64> kZigzag;

// Forward transform in single precision, rows first, then columns; every result truncated
// toward zero.
void Forward(const std::int16_t* samples, std::int16_t* coefficients);
// Inverse transform in double precision (columns first, then rows, the forward steps undone);
// every result rounded half away from zero.
void Inverse(const std::int16_t* coefficients, std::int16_t* samples);
// The value of all 64 samples of Inverse when only the DC coefficient is non-zero; the same
// arithmetic, without the terms that are zero.
int InverseOfDc(int dc);

} // namespace H263Dct
