#pragma once

#include <cstdint>

// 8×8 pixel block operations of the encoder (SSE2). Blocks of samples, residuals and
// coefficients are 64 16-bit values, row-major, 16-byte aligned; pixel blocks are 8 rows of 8
// bytes in a plane with the given row stride.
namespace BlockPixels {

// Samples of a pixel block.
void Load(const std::uint8_t* pixels, int stride, std::int16_t* block);
// Sums over a residual block r: sum r and sum r^2.
struct SResidualSums {
    int sum = 0;
    int squares = 0;
};

// Pixels minus prediction, and the sums of the result.
SResidualSums Subtract(const std::uint8_t* pixels, int stride, const std::uint8_t* prediction,
                       int predictionStride, std::int16_t* residual);
// True when all 64 pixels are equal.
bool IsFlat(const std::uint8_t* pixels, int stride);
// Prediction plus residual, clipped to 0..255.
void AddClipped(const std::uint8_t* prediction, int predictionStride, const std::int16_t* residual,
                std::uint8_t* target, int stride);
// Samples clipped to 0..255.
void StoreClipped(const std::int16_t* samples, std::uint8_t* target, int stride);
// Prediction plus one residual value for every pixel, clipped to 0..255.
void AddConstantClipped(const std::uint8_t* prediction, int predictionStride, int residual,
                        std::uint8_t* target, int stride);
void Copy(const std::uint8_t* source, int sourceStride, std::uint8_t* target, int stride);
void Fill(std::uint8_t value, std::uint8_t* target, int stride);
// The 8×8 block at half-pixel offset (halfX, halfY) ∈ {0, 1}² from source: (a + b + 1) >> 1
// between two samples, (a + b + c + d + 2) >> 2 between four. Reads one column and row beyond
// the block when the offset asks for them.
void Interpolate(const std::uint8_t* source, int stride, int halfX, int halfY, std::uint8_t* target);

} // namespace BlockPixels
