#include "publish/H263Quantiser.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace H263Quantiser {
namespace {

constexpr int kLargestLevel = 127;

const __m128i* Vector(const std::int16_t* block, int index) {
    return reinterpret_cast<const __m128i*>(block + 8 * index);
}
__m128i* Vector(std::int16_t* block, int index) {
    return reinterpret_cast<__m128i*>(block + 8 * index);
}

__m128i Int32Low(__m128i int16s) {
    return _mm_srai_epi32(_mm_unpacklo_epi16(int16s, int16s), 16);
}
__m128i Int32High(__m128i int16s) {
    return _mm_srai_epi32(_mm_unpackhi_epi16(int16s, int16s), 16);
}

// Integer division (truncating toward zero) of four numerators below 2^13 in magnitude by a step
// of 2..62. The single-precision estimate numerator × (1 / step) is off by less than 6e-4, while
// a quotient that is not whole lies at least 1 / 62 below the next integer: adding 1 / 1000
// before truncating gives the exact integer quotient.
__m128i Divide(__m128i numerators, __m128 reciprocal) {
    const __m128 bias = _mm_set1_ps(0.001f);
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(numerators), reciprocal), bias));
}

// Levels (|c| - deadZone) / step with the sign of c, at most 127 in magnitude, for 8
// coefficients. Non-negative numerators are guaranteed for deadZone 0; a negative one (only
// above |c|) is smaller than step in magnitude and gives 0.
__m128i QuantiseVector(__m128i coefficients, __m128i deadZone, __m128 reciprocal) {
    const __m128i sign = _mm_srai_epi16(coefficients, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(coefficients, sign), sign);
    const __m128i numerators = _mm_sub_epi16(magnitude, deadZone);
    const __m128i quotients =
        _mm_packs_epi32(Divide(Int32Low(numerators), reciprocal), Divide(Int32High(numerators), reciprocal));
    const __m128i limited = _mm_min_epi16(quotients, _mm_set1_epi16(kLargestLevel));
    return _mm_sub_epi16(_mm_xor_si128(limited, sign), sign);
}

// Quantises the 64 coefficients; returns the OR of all levels.
__m128i QuantiseBlock(const std::int16_t* coefficients, int deadZone, int step, std::int16_t* levels) {
    const __m128i deadZones = _mm_set1_epi16(static_cast<short>(deadZone));
    const __m128 reciprocal = _mm_set1_ps(1.0f / static_cast<float>(step));
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < 8; ++i) {
        const __m128i level = QuantiseVector(_mm_load_si128(Vector(coefficients, i)), deadZones, reciprocal);
        _mm_store_si128(Vector(levels, i), level);
        any = _mm_or_si128(any, level);
    }
    return any;
}

bool AnyNonZero(__m128i values) {
    return _mm_movemask_epi8(_mm_cmpeq_epi16(values, _mm_setzero_si128())) != 0xFFFF;
}

} // namespace

int IntraDcLevel(int dc) {
    constexpr int kSmallestDcLevel = 1;
    constexpr int kLargestDcLevel = 254;
    return std::clamp(dc >> 3, kSmallestDcLevel, kLargestDcLevel);
}

bool QuantiseIntra(const std::int16_t* coefficients, int qp, std::int16_t* levels) {
    QuantiseBlock(coefficients, 0, 2 * qp, levels);
    levels[0] = static_cast<std::int16_t>(IntraDcLevel(coefficients[0]));
    return !OnlyDc(levels);
}

bool QuantiseInter(const std::int16_t* coefficients, int qp, std::int16_t* levels) {
    return AnyNonZero(QuantiseBlock(coefficients, qp / 2, 2 * qp, levels));
}

bool InterLevelsAllZero(const BlockPixels::SResidualSums& sums, int qp) {
    // Level 0 needs |c| < T = 2 QP + QP / 2 for every coefficient c. The DC is at most |sum| / 8;
    // an AC coefficient does not change when the mean is taken off the residual, so by Parseval
    // it is at most the square root of sum (r - mean)^2. Both bounds keep margins of 1/8 or more,
    // far above the rounding of the single-precision transform (below 1/100).
    const int threshold = 2 * qp + qp / 2;
    if (std::abs(sums.sum) > 8 * threshold - 1) {
        return false;
    }
    // 64 sum r^2 - sum^2 = 64 sum (r - mean)^2 <= 64 T^2 - 25 T makes sqrt(sum (r - mean)^2) at
    // most T - 25/128.
    const std::int64_t spread =
        64 * static_cast<std::int64_t>(sums.squares) - static_cast<std::int64_t>(sums.sum) * sums.sum;
    return spread <= 64 * threshold * threshold - 25 * threshold;
}

int DequantiseInterLevel(int level, int qp) {
    if (level == 0) {
        return 0;
    }
    const int magnitude = qp * (2 * std::abs(level) + 1) - (qp % 2 == 0 ? 1 : 0);
    return level < 0 ? -magnitude : magnitude;
}

bool OnlyDc(const std::int16_t* levels) {
    __m128i ac = _mm_srli_si128(_mm_load_si128(Vector(levels, 0)), 2);
    for (int i = 1; i < 8; ++i) {
        ac = _mm_or_si128(ac, _mm_load_si128(Vector(levels, i)));
    }
    return !AnyNonZero(ac);
}

void Dequantise(const std::int16_t* levels, int qp, bool intra, std::int16_t* coefficients) {
    const __m128i quantiser = _mm_set1_epi16(static_cast<short>(qp));
    const __m128i evenCorrection = _mm_set1_epi16(qp % 2 == 0 ? 1 : 0);
    const __m128i one = _mm_set1_epi16(1);
    for (int i = 0; i < 8; ++i) {
        const __m128i level = _mm_load_si128(Vector(levels, i));
        const __m128i sign = _mm_srai_epi16(level, 15);
        const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(level, sign), sign);
        const __m128i scaled =
            _mm_sub_epi16(_mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(magnitude, magnitude), one), quantiser),
                          evenCorrection);
        const __m128i nonZero = _mm_cmpgt_epi16(magnitude, _mm_setzero_si128());
        const __m128i value = _mm_and_si128(scaled, nonZero);
        _mm_store_si128(Vector(coefficients, i), _mm_sub_epi16(_mm_xor_si128(value, sign), sign));
    }
    if (intra) {
        coefficients[0] = static_cast<std::int16_t>(levels[0] * 8);
    }
}

} // namespace H263Quantiser
