#pragma once

#include "publish/BlockPixels.h"

#include <cstdint>

// Quantisation of one block of 64 coefficients (row-major, 16-bit, 16-byte aligned) with the
// stream's quantiser QP.
namespace H263Quantiser {

constexpr int kSmallestQuantiser = 1;
constexpr int kLargestQuantiser = 31;

// Intra block: DC = coefficient / 8 (toward minus infinity) in 1..254, AC = |c| / (2 QP) with the
// sign of c in -127..127. True when any AC level is non-zero.
bool QuantiseIntra(const std::int16_t* coefficients, int qp, std::int16_t* levels);
// Inter block: every level (|c| - QP / 2) / (2 QP) with the sign of c in -127..127. True when
// any level is non-zero.
bool QuantiseInter(const std::int16_t* coefficients, int qp, std::int16_t* levels);
// The DC level of an intra block whose DC coefficient is dc.
int IntraDcLevel(int dc);
// A cheap test on the sums of an inter residual block that proves, without the transform, that
// every inter level would be 0. False does not mean that a level is non-zero.
bool InterLevelsAllZero(const BlockPixels::SResidualSums& sums, int qp);
// True when every level but the DC is 0.
bool OnlyDc(const std::int16_t* levels);
// Dequantise for one inter level.
int DequantiseInterLevel(int level, int qp);
// The decoder's reconstruction of the levels: QP (2 |level| + 1), less 1 for an even QP, signed;
// an intra DC becomes level × 8.
void Dequantise(const std::int16_t* levels, int qp, bool intra, std::int16_t* coefficients);

} // namespace H263Quantiser
