/*
 * Turns H.263 syntax values into variable-length codes and writes them through the bit writer. The
 * small tables are indexed directly by a masked value. The TCOEF rows are spread at compile time
 * into a dense array keyed by (last, run, |level|), so a lookup is one index computation. A key
 * without a row yields length 0, which sends WriteEvent to the escape form. WriteBlockEvents
 * counts the non-zero levels first so that it can mark the final event as last without looking
 * ahead.
 */
#include "publish/H263Vlc.h"

#include "publish/H263Dct.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace H263Vlc {
namespace {

// MCBPC of I-pictures, macroblock type 3, indexed by cbpc.
constexpr std::array<SVlcCode, 4> kIntraMcbpc{{{0x1, 1}, {0x1, 3}, {0x2, 3}, {0x3, 3}}};
// MCBPC of P-pictures for macroblock type 0 (inter) and type 3 (intra), indexed by cbpc.
constexpr std::array<SVlcCode, 4> kInterMcbpcType0{{{0x1, 1}, {0x3, 4}, {0x2, 4}, {0x5, 6}}};
constexpr std::array<SVlcCode, 4> kInterMcbpcType3{{{0x3, 5}, {0x4, 8}, {0x3, 8}, {0x3, 7}}};

// Indexed by the 4-bit luma pattern as coded; Cbpy masks with 15, so every int selects one of the
// 16 entries.
constexpr std::array<SVlcCode, 16> kCbpy{{{0x3, 4},
                                         {0x5, 5},
                                         {0x4, 5},
                                         {0x9, 4},
                                         {0x3, 5},
                                         {0x7, 4},
                                         {0x2, 6},
                                         {0xB, 4},
                                         {0x2, 5},
                                         {0x3, 6},
                                         {0x5, 4},
                                         {0xA, 4},
                                         {0x4, 4},
                                         {0x8, 4},
                                         {0x6, 4},
                                         {0x3, 2}}};

// Motion vector differences 0, 0.5, 1, ... 16 pixels (the sign bit follows separately).
constexpr std::array<SVlcCode, 33> kMvd{
    {{0x1, 1},  {0x1, 2},  {0x1, 3},   {0x1, 4},   {0x3, 6},  {0x5, 7},  {0x4, 7},  {0x3, 7},  {0xB, 9},
     {0xA, 9},  {0x9, 9},  {0x11, 10}, {0x10, 10}, {0xF, 10}, {0xE, 10}, {0xD, 10}, {0xC, 10}, {0xB, 10},
     {0xA, 10}, {0x9, 10}, {0x8, 10},  {0x7, 10},  {0x6, 10}, {0x5, 10}, {0x4, 10}, {0x7, 11}, {0x6, 11},
     {0x5, 11}, {0x4, 11}, {0x3, 11},  {0x2, 11},  {0x3, 12}, {0x2, 12}}};

// One TCOEF row; magnitude is |level|, and code leaves out the sign bit that WriteEvent appends.
struct STcoefRow {
    std::uint8_t last;
    std::uint8_t run;
    std::uint8_t magnitude;
    std::uint16_t code;
    std::uint8_t length;
};

// TCOEF: (last, run, |level|) and the code without its sign bit.
constexpr std::array<STcoefRow, 102> kTcoefRows{{
    {0, 0, 1, 0x2, 2},    {0, 0, 2, 0xF, 4},    {0, 0, 3, 0x15, 6},   {0, 0, 4, 0x17, 7},
    {0, 0, 5, 0x1F, 8},   {0, 0, 6, 0x25, 9},   {0, 0, 7, 0x24, 9},   {0, 0, 8, 0x21, 10},
    {0, 0, 9, 0x20, 10},  {0, 0, 10, 0x7, 11},  {0, 0, 11, 0x6, 11},  {0, 0, 12, 0x20, 11},
    {0, 1, 1, 0x6, 3},    {0, 1, 2, 0x14, 6},   {0, 1, 3, 0x1E, 8},   {0, 1, 4, 0xF, 10},
    {0, 1, 5, 0x21, 11},  {0, 1, 6, 0x50, 12},  {0, 2, 1, 0xE, 4},    {0, 2, 2, 0x1D, 8},
    {0, 2, 3, 0xE, 10},   {0, 2, 4, 0x51, 12},  {0, 3, 1, 0xD, 5},    {0, 3, 2, 0x23, 9},
    {0, 3, 3, 0xD, 10},   {0, 4, 1, 0xC, 5},    {0, 4, 2, 0x22, 9},   {0, 4, 3, 0x52, 12},
    {0, 5, 1, 0xB, 5},    {0, 5, 2, 0xC, 10},   {0, 5, 3, 0x53, 12},  {0, 6, 1, 0x13, 6},
    {0, 6, 2, 0xB, 10},   {0, 6, 3, 0x54, 12},  {0, 7, 1, 0x12, 6},   {0, 7, 2, 0xA, 10},
    {0, 8, 1, 0x11, 6},   {0, 8, 2, 0x9, 10},   {0, 9, 1, 0x10, 6},   {0, 9, 2, 0x8, 10},
    {0, 10, 1, 0x16, 7},  {0, 10, 2, 0x55, 12}, {0, 11, 1, 0x15, 7},  {0, 12, 1, 0x14, 7},
    {0, 13, 1, 0x1C, 8},  {0, 14, 1, 0x1B, 8},  {0, 15, 1, 0x21, 9},  {0, 16, 1, 0x20, 9},
    {0, 17, 1, 0x1F, 9},  {0, 18, 1, 0x1E, 9},  {0, 19, 1, 0x1D, 9},  {0, 20, 1, 0x1C, 9},
    {0, 21, 1, 0x1B, 9},  {0, 22, 1, 0x1A, 9},  {0, 23, 1, 0x22, 11}, {0, 24, 1, 0x23, 11},
    {0, 25, 1, 0x56, 12}, {0, 26, 1, 0x57, 12}, {1, 0, 1, 0x7, 4},    {1, 0, 2, 0x19, 9},
    {1, 0, 3, 0x5, 11},   {1, 1, 1, 0xF, 6},    {1, 1, 2, 0x4, 11},   {1, 2, 1, 0xE, 6},
    {1, 3, 1, 0xD, 6},    {1, 4, 1, 0xC, 6},    {1, 5, 1, 0x13, 7},   {1, 6, 1, 0x12, 7},
    {1, 7, 1, 0x11, 7},   {1, 8, 1, 0x10, 7},   {1, 9, 1, 0x1A, 8},   {1, 10, 1, 0x19, 8},
    {1, 11, 1, 0x18, 8},  {1, 12, 1, 0x17, 8},  {1, 13, 1, 0x16, 8},  {1, 14, 1, 0x15, 8},
    {1, 15, 1, 0x14, 8},  {1, 16, 1, 0x13, 8},  {1, 17, 1, 0x18, 9},  {1, 18, 1, 0x17, 9},
    {1, 19, 1, 0x16, 9},  {1, 20, 1, 0x15, 9},  {1, 21, 1, 0x14, 9},  {1, 22, 1, 0x13, 9},
    {1, 23, 1, 0x12, 9},  {1, 24, 1, 0x11, 9},  {1, 25, 1, 0x7, 10},  {1, 26, 1, 0x6, 10},
    {1, 27, 1, 0x5, 10},  {1, 28, 1, 0x4, 10},  {1, 29, 1, 0x24, 11}, {1, 30, 1, 0x25, 11},
    {1, 31, 1, 0x26, 11}, {1, 32, 1, 0x27, 11}, {1, 33, 1, 0x58, 12}, {1, 34, 1, 0x59, 12},
    {1, 35, 1, 0x5A, 12}, {1, 36, 1, 0x5B, 12}, {1, 37, 1, 0x5C, 12}, {1, 38, 1, 0x5D, 12},
    {1, 39, 1, 0x5E, 12}, {1, 40, 1, 0x5F, 12},
}};

// Runs 0..63 cover every run inside a 64-coefficient block, and they fit the 6-bit RUN field of
// the escape.
constexpr int kMaxRun = 64;
// A magnitude above 12 always misses the lookup and is escaped.
constexpr int kMaxTableMagnitude = 12;

// Direct lookup by (last, run, |level|), built from the rows at compile time.
class CTcoefLookup {
public:
    // Keys without a row keep the value-initialised code of length 0 from codes_; a key listed
    // twice would keep the later row's code.
    constexpr CTcoefLookup() {
        for (const STcoefRow& row : kTcoefRows) {
            codes_[Index(row.last != 0, row.run, row.magnitude)] = {row.code, row.length};
        }
    }
    // Keys outside the array's range return length 0 rather than indexing past it, and WriteEvent
    // treats that like any key without a code.
    constexpr SVlcCode Find(bool last, int run, int magnitude) const {
        if (run < 0 || run >= kMaxRun || magnitude < 0 || magnitude > kMaxTableMagnitude) {
            return {};
        }
        return codes_[Index(last, run, magnitude)];
    }

private:
    // Ordered by last, then run, then magnitude: last true, run 2, magnitude 1 gives (64 + 2) × 13
    // + 1 = 859; the largest key gives (64 + 63) × 13 + 12 = 1663, the final one of the 1664
    // entries.
    static constexpr std::size_t Index(bool last, int run, int magnitude) {
        return static_cast<std::size_t>(((last ? kMaxRun : 0) + run) * (kMaxTableMagnitude + 1) + magnitude);
    }
    std::array<SVlcCode, 2 * kMaxRun*(kMaxTableMagnitude + 1)> codes_{};
};

constexpr CTcoefLookup tcoefLookup;

int NonZeroCount(const std::int16_t* levels) {
    // Each zero level gives a byte of 1 after the compare and pack; psadbw adds them up.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i zeros = zero;
    for (int i = 0; i < 64; i += 16) {
        const __m128i low =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i)), zero);
        const __m128i high =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i + 8)), zero);
        // packs_epi16 saturates each all-ones 16-bit compare result to an all-ones byte, the AND
        // leaves 1 per zero level, and psadbw adds each 8-byte half into its own 64-bit lane.
        zeros = _mm_add_epi64(zeros, _mm_sad_epu8(_mm_and_si128(_mm_packs_epi16(low, high), one), zero));
    }
    // The two lanes together hold the count of zero levels; the unaligned loads place no alignment
    // demand on levels here.
    return 64 - (_mm_cvtsi128_si32(zeros) + _mm_cvtsi128_si32(_mm_srli_si128(zeros, 8)));
}

void Write(CSwfBitWriter& bits, SVlcCode code) {
    bits.Put(code.code, code.length);
}

} // namespace

// Masking with 3 keeps any cbpc within the four entries, so bits above the two chroma bits are
// ignored.
SVlcCode IntraMcbpc(int cbpc) {
    return kIntraMcbpc[cbpc & 3];
}

// Any type other than 3 selects the type 0 table.
SVlcCode InterMcbpc(int macroblockType, int cbpc) {
    return macroblockType == 3 ? kInterMcbpcType3[cbpc & 3] : kInterMcbpcType0[cbpc & 3];
}

SVlcCode Cbpy(int codedPattern) {
    return kCbpy[codedPattern & 15];
}

// An index outside 0..32 gives a code of length 0.
SVlcCode Mvd(int index) {
    return index >= 0 && index <= 32 ? kMvd[index] : SVlcCode{};
}

SVlcCode Tcoef(bool last, int run, int magnitude) {
    return tcoefLookup.Find(last, run, magnitude);
}

int TcoefEntryCount() {
    return static_cast<int>(kTcoefRows.size());
}

// index must lie in 0..TcoefEntryCount() - 1, because the array subscript is not checked.
STcoefEntry TcoefEntry(int index) {
    const STcoefRow& row = kTcoefRows[index];
    return {row.last != 0, row.run, row.magnitude, {row.code, row.length}};
}

// A table code takes its sign as one extra bit. A key with no code (run above 63, |level| above
// 12, or a pair without a row) goes out as the escape, the format flag, LAST, a 6-bit RUN and
// LEVEL.
void WriteEvent(CSwfBitWriter& bits, bool last, int run, int level) {
    constexpr int kLargestLevel = 1023;
    constexpr int kLargestShortEscapeLevel = 63;
    const int magnitude = std::abs(level);
    const SVlcCode code = Tcoef(last, run, magnitude);
    if (code.length != 0) {
        Write(bits, code);
        bits.PutBit(level < 0); // sign
        return;
    }
    // Clamping to ±1023 keeps the level within the 11-bit field; for example, -1500 becomes -1023.
    const int limited = level < 0 ? -std::min(magnitude, kLargestLevel) : std::min(magnitude, kLargestLevel);
    // Level 20 without a table code uses the 7-bit LEVEL field and level -70 uses the 11-bit one;
    // the flag bit before LAST tells the two forms apart.
    const bool longLevel = std::abs(limited) > kLargestShortEscapeLevel;
    Write(bits, kTcoefEscape);
    bits.PutBit(longLevel);                                            // escape format: 11-bit level
    bits.PutBit(last);                                                 // LAST
    bits.Put(static_cast<std::uint32_t>(run), 6);                      // RUN
    bits.Put(static_cast<std::uint32_t>(limited), longLevel ? 11 : 7); // LEVEL, two's complement
}

void WriteBlockEvents(CSwfBitWriter& bits, const std::int16_t* levels, int first) {
    // Non-zero levels not yet reached by the scan; scan position 0 is the first row-major one.
    int remaining = NonZeroCount(levels) - (first > 0 && levels[0] != 0 ? 1 : 0);
    int run = 0;
    // The loop stops once the last non-zero level is written, so trailing zeros are never read.
    // With first 1 and non-zero levels at scan positions 1 and 4, it writes (last false, run 0);
    // positions 2 and 3 then raise run to 2, and it writes (last true, run 2).
    for (int position = first; remaining > 0; ++position) {
        const int level = levels[H263Dct::kZigzag[position]];
        if (level == 0) {
            ++run;
            continue;
        }
        --remaining;
        WriteEvent(bits, remaining == 0, run, level); // the last event ends the block
        run = 0;
    }
}

void WriteMotionVectorDifference(CSwfBitWriter& bits, int vector, int predictor) {
    // In half pixels, vector 3 and predictor 1 give difference 2, index 2 and sign bit 0; vector
    // -3 and predictor 0 give -3, which becomes 61, index 64 - 61 = 3 and sign bit 1.
    int difference = vector - predictor;
    // With a predictor far from zero, a difference beyond ±63 is moved by 64; for example,
    // predictor -40 with difference -70 becomes -6.
    if (predictor < -31 && difference < -63) {
        difference += 64;
    } else if (predictor > 32 && difference >= 64) {
        difference -= 64;
    }
    // Negative differences map to 33..63, so one test on difference >= 32 gives the sign; 0 stays
    // 0 and is sent without a sign bit.
    if (difference < 0) {
        difference += 64;
    }
    Write(bits, Mvd(difference < 32 ? difference : 64 - difference));
    if (difference != 0) {
        bits.PutBit(difference >= 32); // sign
    }
}

} // namespace H263Vlc
