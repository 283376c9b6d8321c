/*
 * Implements the 8×8 block operations with SSE2. Each pixel row is 8 bytes, loaded into the low
 * half of a register and widened to eight 16-bit lanes, so one pixel row matches one aligned
 * 16-byte row of a 16-bit block. Load and Subtract go from pixels to blocks. AddClipped,
 * StoreClipped and AddConstantClipped go back to pixels, saturating to 0..255. Copy, Fill and
 * Interpolate produce pixel blocks directly.
 */
#include "publish/BlockPixels.h"

#include <emmintrin.h>

#include <cstddef>

namespace BlockPixels {
namespace {

// Reads only 8 bytes, with no alignment required, and zeroes the upper half of the register; the
// row offset is computed in ptrdiff_t width.
__m128i LoadRow(const std::uint8_t* pixels, int stride, int row) {
    return _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(pixels + static_cast<std::ptrdiff_t>(row) * stride));
}

// Writes only the low 8 bytes, so pixels beside the block are untouched.
void StoreRow(std::uint8_t* pixels, int stride, int row, __m128i value) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + static_cast<std::ptrdiff_t>(row) * stride), value);
}

__m128i Widen(__m128i bytes) {
    // Interleaving with zero bytes zero-extends each unsigned byte to 16 bits.
    return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

__m128i* Row(std::int16_t* block, int row) {
    // Row r starts at element 8r, 16 bytes further per row; the aligned loads and stores depend on
    // the block's 16-byte alignment.
    return reinterpret_cast<__m128i*>(block + 8 * row);
}
const __m128i* Row(const std::int16_t* block, int row) {
    return reinterpret_cast<const __m128i*>(block + 8 * row);
}

int HorizontalSum(__m128i int32s) {
    // Adds the high two lanes onto the low two, then lane 1 onto lane 0: lanes 1, 2, 3, 4 give 4
    // and 6, then 10.
    const __m128i pairs = _mm_add_epi32(int32s, _mm_srli_si128(int32s, 8));
    return _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_srli_si128(pairs, 4)));
}

} // namespace

void Load(const std::uint8_t* pixels, int stride, std::int16_t* block) {
    for (int row = 0; row < 8; ++row) {
        _mm_store_si128(Row(block, row), Widen(LoadRow(pixels, stride, row)));
    }
}

SResidualSums Subtract(const std::uint8_t* pixels, int stride, const std::uint8_t* prediction,
                       int predictionStride, std::int16_t* residual) {
    __m128i columnSums = _mm_setzero_si128(); // at most 8 × 255 in magnitude: 16 bits hold them
    __m128i squares = _mm_setzero_si128();
    for (int row = 0; row < 8; ++row) {
        const __m128i values = _mm_sub_epi16(Widen(LoadRow(pixels, stride, row)),
                                             Widen(LoadRow(prediction, predictionStride, row)));
        _mm_store_si128(Row(residual, row), values);
        columnSums = _mm_add_epi16(columnSums, values);
        // Each 32-bit lane gains the squares of two adjacent residuals, at most 2 × 255² per row,
        // so the eight rows stay far below the int limit.
        squares = _mm_add_epi32(squares, _mm_madd_epi16(values, values));
    }
    // Multiplying by ones adds adjacent 16-bit column sums into 32-bit lanes before the final
    // horizontal sum.
    return {HorizontalSum(_mm_madd_epi16(columnSums, _mm_set1_epi16(1))), HorizontalSum(squares)};
}

bool IsFlat(const std::uint8_t* pixels, int stride) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(pixels[0]));
    __m128i equal = _mm_set1_epi8(-1);
    for (int row = 0; row < 8; ++row) {
        // Each loaded row has only 8 real bytes and the zeroed upper half may differ from the
        // first pixel, so the result keeps just the low 8 mask bits.
        equal = _mm_and_si128(equal, _mm_cmpeq_epi8(LoadRow(pixels, stride, row), first));
    }
    return (_mm_movemask_epi8(equal) & 0xFF) == 0xFF;
}

void AddClipped(const std::uint8_t* prediction, int predictionStride, const std::int16_t* residual,
                std::uint8_t* target, int stride) {
    for (int row = 0; row < 8; ++row) {
        // The saturating add and the unsigned pack clip the result: 250 + 20 becomes 255 and 10 −
        // 30 becomes 0; the pack repeats the row in both halves and only the low half is stored.
        const __m128i sum = _mm_adds_epi16(Widen(LoadRow(prediction, predictionStride, row)),
                                           _mm_load_si128(Row(residual, row)));
        StoreRow(target, stride, row, _mm_packus_epi16(sum, sum));
    }
}

void StoreClipped(const std::int16_t* samples, std::uint8_t* target, int stride) {
    for (int row = 0; row < 8; ++row) {
        const __m128i values = _mm_load_si128(Row(samples, row));
        StoreRow(target, stride, row, _mm_packus_epi16(values, values));
    }
}

void AddConstantClipped(const std::uint8_t* prediction, int predictionStride, int residual,
                        std::uint8_t* target, int stride) {
    const __m128i value = _mm_set1_epi16(static_cast<short>(residual));
    for (int row = 0; row < 8; ++row) {
        const __m128i sum = _mm_adds_epi16(Widen(LoadRow(prediction, predictionStride, row)), value);
        StoreRow(target, stride, row, _mm_packus_epi16(sum, sum));
    }
}

void Copy(const std::uint8_t* source, int sourceStride, std::uint8_t* target, int stride) {
    for (int row = 0; row < 8; ++row) {
        StoreRow(target, stride, row, LoadRow(source, sourceStride, row));
    }
}

void Fill(std::uint8_t value, std::uint8_t* target, int stride) {
    const __m128i row = _mm_set1_epi8(static_cast<char>(value));
    for (int i = 0; i < 8; ++i) {
        StoreRow(target, stride, i, row);
    }
}

// The target is a compact block with a stride of 8.
void Interpolate(const std::uint8_t* source, int stride, int halfX, int halfY, std::uint8_t* target) {
    if (halfX == 0 && halfY == 0) {
        Copy(source, stride, target, 8);
        return;
    }
    if (halfX == 0 || halfY == 0) {
        // _mm_avg_epu8 is (a + b + 1) >> 1.
        const std::uint8_t* other = source + (halfX != 0 ? 1 : stride);
        for (int row = 0; row < 8; ++row) {
            StoreRow(target, 8, row, _mm_avg_epu8(LoadRow(source, stride, row), LoadRow(other, stride, row)));
        }
        return;
    }
    const __m128i two = _mm_set1_epi16(2);
    // Each pass reuses the previous row's pair sum as above, so source rows 0..8 are each loaded
    // once; samples 10, 20, 30, 40 give (100 + 2) >> 2 = 25, and sums stay below 1023.
    __m128i above = _mm_add_epi16(Widen(LoadRow(source, stride, 0)), Widen(LoadRow(source + 1, stride, 0)));
    for (int row = 0; row < 8; ++row) {
        const __m128i below = _mm_add_epi16(Widen(LoadRow(source, stride, row + 1)),
                                            Widen(LoadRow(source + 1, stride, row + 1)));
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(above, below), two), 2);
        StoreRow(target, 8, row, _mm_packus_epi16(sum, sum));
        above = below;
    }
}

} // namespace BlockPixels
