/*
 * Checks the H.263 quantiser against fixed level tables, a sweep over every coefficient and
 * quantiser, the coded-level flag it returns, its inverse, and a shortcut that predicts an
 * all-zero inter block from residual sums. Each test builds 64-entry int16 blocks aligned to 16
 * bytes and passes them to the static quantiser functions. The last test also runs pixel
 * subtraction and the forward DCT, so the shortcut is checked against the full path.
 */
#include "publish/H263Quantiser.h"

#include "publish/BlockPixels.h"
#include "publish/H263Dct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace {

// One coefficient at row-major position index, the others 0.
struct CBlock {
    // Value-initialised to zeros, so a block built with one coefficient has every other entry at
    // 0.
    alignas(16) std::int16_t values[64] = {};
};

// The value is narrowed to int16, so callers keep it within -32768..32767; only the one index
// differs from zero.
CBlock WithCoefficient(int index, int value) {
    CBlock block;
    block.values[index] = static_cast<std::int16_t>(value);
    return block;
}

// One expectation: intra or inter, row-major index, input coefficient, QP and expected level.
struct CLevelCase {
    bool intra;
    int index;
    int coefficient;
    int qp;
    int level;
};

TEST(H263Quantiser, LevelsFollowTheIntraAndInterRules) {
    // Worked rows: intra DC 1039 gives 1039 / 8 = 129 whatever the QP; inter 10 at QP 4 gives (10
    // - 2) / 8 = 1 while 9 gives 7 / 8 = 0; inputs far out of range stop at 127 or -127.
    const CLevelCase cases[] = {
        // intra DC: coefficient / 8 toward minus infinity, within 1..254
        {true, 0, 1024, 4, 128},
        {true, 0, 7, 4, 1},
        {true, 0, 0, 4, 1},
        {true, 0, 2040, 4, 254},
        {true, 0, 1039, 31, 129},
        // intra AC: |c| / (2 QP), signed, within -127..127
        {true, 1, 15, 4, 1},
        {true, 1, 16, 4, 2},
        {true, 9, -15, 4, -1},
        {true, 63, 7, 4, 0},
        {true, 5, 2000, 1, 127},
        {true, 5, -2000, 1, -127},
        // inter: (|c| - QP / 2) / (2 QP), signed
        {false, 0, 9, 4, 0},
        {false, 0, 10, 4, 1},
        {false, 7, -10, 4, -1},
        {false, 7, 1, 4, 0},
        {false, 7, -1, 31, 0},
        {false, 30, 77, 15, 2}, // (77 - 7) / 30
        {false, 30, 4000, 1, 127},
    };
    for (const CLevelCase& c : cases) {
        const CBlock coefficients = WithCoefficient(c.index, c.coefficient);
        CBlock levels;
        if (c.intra) {
            H263Quantiser::QuantiseIntra(coefficients.values, c.qp, levels.values);
        } else {
            H263Quantiser::QuantiseInter(coefficients.values, c.qp, levels.values);
        }
        EXPECT_EQ(levels.values[c.index], c.level)
            << (c.intra ? "intra" : "inter") << " c=" << c.coefficient << " qp=" << c.qp;
    }
}

TEST(H263Quantiser, DivisionIsExactForEveryCoefficientAndQuantiser) {
    for (int qp = 1; qp <= 31; ++qp) {
        // Each block holds 64 consecutive values from base, and base steps by 64, so every
        // coefficient from -4096 to 4159 is covered for each QP 1..31.
        for (int base = -4096; base <= 4096; base += 64) {
            CBlock coefficients;
            for (int i = 0; i < 64; ++i) {
                coefficients.values[i] = static_cast<std::int16_t>(base + i);
            }
            CBlock intra, inter;
            H263Quantiser::QuantiseIntra(coefficients.values, qp, intra.values);
            H263Quantiser::QuantiseInter(coefficients.values, qp, inter.values);
            // Index 0 is skipped because intra DC has its own rule. The reference uses truncating
            // division, so an inter magnitude below QP / 2 truncates to 0, e.g. c = 1 at QP 31
            // gives -14 / 62 = 0.
            for (int i = 1; i < 64; ++i) {
                const int c = coefficients.values[i];
                const int sign = c < 0 ? -1 : 1;
                ASSERT_EQ(intra.values[i], sign * std::min(std::abs(c) / (2 * qp), 127)) << c << " qp " << qp;
                ASSERT_EQ(inter.values[i], sign * std::min((std::abs(c) - qp / 2) / (2 * qp), 127))
                    << c << " qp " << qp;
            }
        }
    }
}

// The result tells whether any level needs coding: an intra DC alone reports false, an AC of 8 at
// QP 4 gives level 1 and true, and for inter index 0 counts like any other.
TEST(H263Quantiser, QuantiseReportsCodedCoefficients) {
    CBlock levels;
    EXPECT_FALSE(H263Quantiser::QuantiseIntra(WithCoefficient(0, 2000).values, 4, levels.values)); // DC only
    EXPECT_TRUE(H263Quantiser::QuantiseIntra(WithCoefficient(63, 8).values, 4, levels.values));
    EXPECT_TRUE(H263Quantiser::QuantiseInter(WithCoefficient(0, 10).values, 4, levels.values));
    EXPECT_FALSE(H263Quantiser::QuantiseInter(WithCoefficient(0, 9).values, 4, levels.values));
}

// Expected values follow |c| = QP (2|L| + 1) for odd QP and one less for even QP, signed like the
// level: level -2 at QP 4 gives -(4 * 5 - 1) = -19. Intra DC is level * 8, so 128 gives 1024.
TEST(H263Quantiser, DequantisationMatchesTheDecoder) {
    struct CCase {
        bool intra;
        int index, level, qp, coefficient;
    } const cases[] = {
        {false, 3, 0, 5, 0},    {false, 3, 1, 5, 15},      {false, 3, -1, 5, -15},  {false, 3, 1, 4, 11},
        {false, 3, -2, 4, -19}, {false, 0, 127, 31, 7905}, {true, 0, 128, 4, 1024}, {true, 0, 1, 31, 8},
        {true, 1, 3, 6, 41},    {true, 1, -3, 7, -49},
    };
    for (const CCase& c : cases) {
        CBlock coefficients;
        H263Quantiser::Dequantise(WithCoefficient(c.index, c.level).values, c.qp, c.intra,
                                  coefficients.values);
        EXPECT_EQ(coefficients.values[c.index], c.coefficient) << "level " << c.level << " qp " << c.qp;
    }
}

// Whenever the cheap test says so, the transform and quantisation must give only zero levels.
TEST(H263Quantiser, NegligibleResidualsReallyQuantiseToZero) {
    // A fixed seed makes all 60000 trials repeat exactly, so a failing trial number can be
    // reproduced.
    std::mt19937 random(7);
    int proven = 0;
    for (int trial = 0; trial < 60000; ++trial) {
        // QP cycles through 1..31 and the amplitude grows with it, up to 4 QP + 4, so blocks fall
        // on both sides of the shortcut's threshold.
        const int qp = 1 + trial % 31;
        const int amplitude = 1 + static_cast<int>(random() % (4 * qp + 4));
        alignas(16) std::uint8_t pixels[64];
        alignas(16) std::uint8_t prediction[64];
        std::uniform_int_distribution<int> offset(-amplitude, amplitude);
        const int base = static_cast<int>(random() % 256);
        for (int i = 0; i < 64; ++i) {
            // On every third trial only the pixel at trial % 64 gets an offset and the rest equal
            // the prediction. Clamping to 0..255 can shrink an offset near either end of the byte
            // range.
            const bool spike = trial % 3 == 0 && i != static_cast<int>(trial % 64);
            prediction[i] = static_cast<std::uint8_t>(base);
            pixels[i] = static_cast<std::uint8_t>(std::clamp(base + (spike ? 0 : offset(random)), 0, 255));
        }
        alignas(16) std::int16_t residual[64];
        const BlockPixels::SResidualSums sums = BlockPixels::Subtract(pixels, 8, prediction, 8, residual);
        // Only blocks the shortcut accepts are checked; a rejected block may still quantise to
        // zero, so a rejection proves nothing.
        if (!H263Quantiser::InterLevelsAllZero(sums, qp)) {
            continue;
        }
        ++proven;
        alignas(16) std::int16_t coefficients[64];
        alignas(16) std::int16_t levels[64];
        H263Dct::Forward(residual, coefficients);
        ASSERT_FALSE(H263Quantiser::QuantiseInter(coefficients, qp, levels)) << "trial " << trial;
    }
    // A shortcut that accepted almost nothing would pass trivially, so enough accepted trials are
    // required.
    EXPECT_GT(proven, 10000); // the test is not idle
}

} // namespace
