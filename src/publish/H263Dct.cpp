#include "publish/H263Dct.h"

#include <emmintrin.h>
#include <xmmintrin.h>

namespace H263Dct {

const std::array<int, 64> kZigzag{0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

namespace {

// cos(pi/4), then cos(k pi/16) / 2 for k = 1..7.
template <typename Real> struct CDctConstants {
    static constexpr Real kF0 = Real(0.7071068);
    static constexpr Real kF1 = Real(0.4903926);
    static constexpr Real kF2 = Real(0.4619398);
    static constexpr Real kF3 = Real(0.4157348);
    static constexpr Real kF4 = Real(0.3535534);
    static constexpr Real kF5 = Real(0.2777851);
    static constexpr Real kF6 = Real(0.1913417);
    static constexpr Real kF7 = Real(0.0975452);
};

// One 8-point forward transform on v[0], v[stride], ... v[7 stride], in place. Vector is a
// vector of Real: several independent transforms side by side, each lane computed exactly as
// a lone transform would be.
template <typename Vector, typename Real> void Forward1d(Vector* v, int stride) {
    using K = CDctConstants<Real>;
    const Vector x0 = v[0], x1 = v[stride], x2 = v[2 * stride], x3 = v[3 * stride];
    const Vector x4 = v[4 * stride], x5 = v[5 * stride], x6 = v[6 * stride], x7 = v[7 * stride];
    const Vector s0 = x0 + x7, s1 = x1 + x6, s2 = x2 + x5, s3 = x3 + x4;
    const Vector d0 = x0 - x7, d1 = x1 - x6, d2 = x2 - x5, d3 = x3 - x4;
    // Even half.
    const Vector e0 = s0 + s3, e1 = s1 + s2, e2 = s1 - s2, e3 = s0 - s3;
    v[0] = (e0 + e1) * K::kF4;
    v[4 * stride] = (e0 - e1) * K::kF4;
    v[2 * stride] = e2 * K::kF6 + e3 * K::kF2;
    v[6 * stride] = e3 * K::kF6 - e2 * K::kF2;
    // Odd half.
    const Vector p = (d1 - d2) * K::kF0, q = (d1 + d2) * K::kF0;
    const Vector o4 = d3 + p, o5 = d3 - p, o6 = d0 - q, o7 = d0 + q;
    v[stride] = o4 * K::kF7 + o7 * K::kF1;
    v[5 * stride] = o5 * K::kF3 + o6 * K::kF5;
    v[7 * stride] = o7 * K::kF7 - o4 * K::kF1;
    v[3 * stride] = o6 * K::kF3 - o5 * K::kF5;
}

// The common end of the inverse transforms, from the odd terms o4..o7 and the even terms e0..e3.
template <typename Vector, typename Real>
void FinishInverse1d(Vector* v, int stride, Vector o4, Vector o5, Vector o6, Vector o7, Vector e0, Vector e1,
                     Vector e2, Vector e3) {
    using K = CDctConstants<Real>;
    const Vector d3 = o4 + o5, p = o4 - o5, d0 = o7 + o6, q = o7 - o6;
    const Vector d1 = (q + p) * K::kF0, d2 = (q - p) * K::kF0;
    const Vector s0 = e0 + e3, s3 = e0 - e3, s1 = e1 + e2, s2 = e1 - e2;
    v[0] = s0 + d0;
    v[7 * stride] = s0 - d0;
    v[stride] = s1 + d1;
    v[6 * stride] = s1 - d1;
    v[2 * stride] = s2 + d2;
    v[5 * stride] = s2 - d2;
    v[3 * stride] = s3 + d3;
    v[4 * stride] = s3 - d3;
}

// The transpose of Forward1d, which for an orthonormal transform is its inverse.
template <typename Vector, typename Real> void Inverse1d(Vector* v, int stride) {
    using K = CDctConstants<Real>;
    const Vector c0 = v[0], c1 = v[stride], c2 = v[2 * stride], c3 = v[3 * stride];
    const Vector c4 = v[4 * stride], c5 = v[5 * stride], c6 = v[6 * stride], c7 = v[7 * stride];
    FinishInverse1d<Vector, Real>(v, stride, c1 * K::kF7 - c7 * K::kF1, c5 * K::kF3 - c3 * K::kF5,
                                  c5 * K::kF5 + c3 * K::kF3, c1 * K::kF1 + c7 * K::kF7, (c0 + c4) * K::kF4,
                                  (c0 - c4) * K::kF4, c2 * K::kF6 - c6 * K::kF2, c2 * K::kF2 + c6 * K::kF6);
}

// Inverse1d for inputs c4..c7 that are zero: the terms they contribute are exact zeros, so the
// results are those of Inverse1d (up to the sign of a zero result, which rounding ignores).
template <typename Vector, typename Real> void Inverse1dOfLowHalf(Vector* v, int stride) {
    using K = CDctConstants<Real>;
    const Vector zero = v[0] - v[0];
    const Vector c0 = v[0], c1 = v[stride], c2 = v[2 * stride], c3 = v[3 * stride];
    const Vector e0 = c0 * K::kF4;
    FinishInverse1d<Vector, Real>(v, stride, c1 * K::kF7, zero - c3 * K::kF5, c3 * K::kF3, c1 * K::kF1, e0, e0,
                                  c2 * K::kF6, c2 * K::kF2);
}

// An 8×8 float matrix as rows of two vectors (columns 0..3 and 4..7).
using CFloatBlock = __m128[8][2];
// An 8×8 double matrix as rows of four vectors of two.
using CDoubleBlock = __m128d[8][4];

void Transpose(const CFloatBlock& block, CFloatBlock& result) {
    for (int rowQuad = 0; rowQuad < 2; ++rowQuad) {
        for (int columnQuad = 0; columnQuad < 2; ++columnQuad) {
            __m128 r0 = block[4 * rowQuad][columnQuad], r1 = block[4 * rowQuad + 1][columnQuad];
            __m128 r2 = block[4 * rowQuad + 2][columnQuad], r3 = block[4 * rowQuad + 3][columnQuad];
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            result[4 * columnQuad][rowQuad] = r0;
            result[4 * columnQuad + 1][rowQuad] = r1;
            result[4 * columnQuad + 2][rowQuad] = r2;
            result[4 * columnQuad + 3][rowQuad] = r3;
        }
    }
}

void Transpose(const CDoubleBlock& block, CDoubleBlock& result) {
    for (int rowPair = 0; rowPair < 4; ++rowPair) {
        for (int columnPair = 0; columnPair < 4; ++columnPair) {
            const __m128d upper = block[2 * rowPair][columnPair];
            const __m128d lower = block[2 * rowPair + 1][columnPair];
            result[2 * columnPair][rowPair] = _mm_unpacklo_pd(upper, lower);
            result[2 * columnPair + 1][rowPair] = _mm_unpackhi_pd(upper, lower);
        }
    }
}

__m128i Int32Low(__m128i int16s) {
    return _mm_srai_epi32(_mm_unpacklo_epi16(int16s, int16s), 16);
}
__m128i Int32High(__m128i int16s) {
    return _mm_srai_epi32(_mm_unpackhi_epi16(int16s, int16s), 16);
}

// Rounds two doubles half away from zero: truncate, then step away from zero when the
// remainder is at least one half.
__m128i RoundHalfAwayFromZero(__m128d value) {
    const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(value));
    const __m128d fraction = _mm_sub_pd(value, whole);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d up = _mm_and_pd(_mm_cmpge_pd(fraction, _mm_set1_pd(0.5)), one);
    const __m128d down = _mm_and_pd(_mm_cmple_pd(fraction, _mm_set1_pd(-0.5)), one);
    return _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(whole, up), down));
}

} // namespace

void Forward(const std::int16_t* samples, std::int16_t* coefficients) {
    CFloatBlock block;
    CFloatBlock transposed;
    for (int row = 0; row < 8; ++row) {
        const __m128i values = _mm_load_si128(reinterpret_cast<const __m128i*>(samples + 8 * row));
        block[row][0] = _mm_cvtepi32_ps(Int32Low(values));
        block[row][1] = _mm_cvtepi32_ps(Int32High(values));
    }
    // Rows first: transposed, each vector holds one sample position of four rows.
    Transpose(block, transposed);
    for (int quad = 0; quad < 2; ++quad) {
        Forward1d<__m128, float>(&transposed[0][quad], 2);
    }
    Transpose(transposed, block);
    for (int quad = 0; quad < 2; ++quad) {
        Forward1d<__m128, float>(&block[0][quad], 2);
    }
    for (int row = 0; row < 8; ++row) {
        const __m128i truncated =
            _mm_packs_epi32(_mm_cvttps_epi32(block[row][0]), _mm_cvttps_epi32(block[row][1]));
        _mm_store_si128(reinterpret_cast<__m128i*>(coefficients + 8 * row), truncated);
    }
}

void Inverse(const std::int16_t* coefficients, std::int16_t* samples) {
    CDoubleBlock block;
    CDoubleBlock transposed;
    __m128i used = _mm_setzero_si128();
    __m128i lowerRowsUsed = _mm_setzero_si128();
    for (int row = 0; row < 8; ++row) {
        const __m128i values = _mm_load_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * row));
        used = _mm_or_si128(used, values);
        if (row >= 4) {
            lowerRowsUsed = _mm_or_si128(lowerRowsUsed, values);
        }
        const __m128i low = Int32Low(values), high = Int32High(values);
        block[row][0] = _mm_cvtepi32_pd(low);
        block[row][1] = _mm_cvtepi32_pd(_mm_srli_si128(low, 8));
        block[row][2] = _mm_cvtepi32_pd(high);
        block[row][3] = _mm_cvtepi32_pd(_mm_srli_si128(high, 8));
    }
    // Columns first; a pair of columns without coefficients stays zero. Coefficients of low
    // frequencies only (common) take the shorter transform.
    const int nonZeroColumns = _mm_movemask_epi8(_mm_cmpeq_epi16(used, _mm_setzero_si128())) ^ 0xFFFF;
    const bool lowerRowsZero =
        _mm_movemask_epi8(_mm_cmpeq_epi16(lowerRowsUsed, _mm_setzero_si128())) == 0xFFFF;
    for (int pair = 0; pair < 4; ++pair) {
        if ((nonZeroColumns & (0xF << (4 * pair))) == 0) {
            continue;
        }
        if (lowerRowsZero) {
            Inverse1dOfLowHalf<__m128d, double>(&block[0][pair], 4);
        } else {
            Inverse1d<__m128d, double>(&block[0][pair], 4);
        }
    }
    Transpose(block, transposed);
    const bool rightColumnsZero = (nonZeroColumns & 0xFF00) == 0;
    for (int pair = 0; pair < 4; ++pair) {
        if (rightColumnsZero) {
            Inverse1dOfLowHalf<__m128d, double>(&transposed[0][pair], 4);
        } else {
            Inverse1d<__m128d, double>(&transposed[0][pair], 4);
        }
    }
    Transpose(transposed, block);
    for (int row = 0; row < 8; ++row) {
        const __m128i low =
            _mm_unpacklo_epi64(RoundHalfAwayFromZero(block[row][0]), RoundHalfAwayFromZero(block[row][1]));
        const __m128i high =
            _mm_unpacklo_epi64(RoundHalfAwayFromZero(block[row][2]), RoundHalfAwayFromZero(block[row][3]));
        _mm_store_si128(reinterpret_cast<__m128i*>(samples + 8 * row), _mm_packs_epi32(low, high));
    }
}

int InverseOfDc(int dc) {
    // Every other term of both passes is an exact zero, so each sample is the DC scaled twice.
    using K = CDctConstants<double>;
    const __m128d value = _mm_set1_pd(static_cast<double>(dc) * K::kF4 * K::kF4);
    return _mm_cvtsi128_si32(RoundHalfAwayFromZero(value));
}

} // namespace H263Dct
