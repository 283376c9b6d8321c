/*
 * Checks H263Dct three ways: against the transform definition summed directly in double precision,
 * against a scalar copy of the same butterfly factorisation that must match bit for bit, and on
 * fixed cases such as DC-only blocks, a flat block and the zigzag order. DefinitionForward and
 * DefinitionInverse build each output from all 64 Basis products. CFlow runs one 8-point pass on a
 * strided row or column, and ScalarForward and ScalarInverse chain it over a block with the
 * precision, pass order and rounding that the fast code must reproduce.
 */
#include "publish/H263Dct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frequency 0 is scaled by the square root of one half so that, with the outer 1/4, the transform
// is orthonormal. A DC-only coefficient c thus gives c × 0.5 / 4 = c / 8 in every sample.
double Basis(int frequency, int position) {
    const double scale = frequency == 0 ? std::sqrt(0.5) : 1.0;
    return scale * std::cos((2 * position + 1) * frequency * kPi / 16.0);
}

// F(u, v) = 1/4 C(u) C(v) sum f(x, y) cos((2x+1)u kPi/16) cos((2y+1)v kPi/16), row-major [v][u].
double DefinitionForward(const std::int16_t* samples, int v, int u) {
    double sum = 0.0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            sum += samples[8 * y + x] * Basis(u, x) * Basis(v, y);
        }
    }
    return sum / 4.0;
}

double DefinitionInverse(const std::int16_t* coefficients, int y, int x) {
    double sum = 0.0;
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
            sum += coefficients[8 * v + u] * Basis(u, x) * Basis(v, y);
        }
    }
    return sum / 4.0;
}

// The plain scalar arithmetic of the factorisation, to hold the vectorised and shortened code
// to the exact same results.
template <typename Real> struct CFlow {
    // Any change to these multipliers changes results that the vectorised comparison checks bit
    // for bit.
    static constexpr Real f0 = Real(0.7071068), f1 = Real(0.4903926), f2 = Real(0.4619398),
                          f3 = Real(0.4157348), f4 = Real(0.3535534), f5 = Real(0.2777851),
                          f6 = Real(0.1913417), f7 = Real(0.0975452);
    // One 8-point pass in place over v[0], v[s], ..., v[7s], with stride 1 for a row and 8 for a
    // column. All inputs are read first because outputs overwrite the same slots. Sums of mirrored
    // pairs feed the even outputs, while differences feed the odd ones.
    static void Forward(Real* v, int s) {
        const Real x0 = v[0], x1 = v[s], x2 = v[2 * s], x3 = v[3 * s], x4 = v[4 * s], x5 = v[5 * s],
                   x6 = v[6 * s], x7 = v[7 * s];
        const Real s0 = x0 + x7, s1 = x1 + x6, s2 = x2 + x5, s3 = x3 + x4;
        const Real d0 = x0 - x7, d1 = x1 - x6, d2 = x2 - x5, d3 = x3 - x4;
        const Real e0 = s0 + s3, e1 = s1 + s2, e2 = s1 - s2, e3 = s0 - s3;
        v[0] = (e0 + e1) * f4;
        v[4 * s] = (e0 - e1) * f4;
        v[2 * s] = e2 * f6 + e3 * f2;
        v[6 * s] = e3 * f6 - e2 * f2;
        const Real p = (d1 - d2) * f0, q = (d1 + d2) * f0;
        const Real o4 = d3 + p, o5 = d3 - p, o6 = d0 - q, o7 = d0 + q;
        v[s] = o4 * f7 + o7 * f1;
        v[5 * s] = o5 * f3 + o6 * f5;
        v[7 * s] = o7 * f7 - o4 * f1;
        v[3 * s] = o6 * f3 - o5 * f5;
    }
    // Runs Forward's steps backwards with the same stride rule: odd coefficients rebuild d0..d3
    // and even ones s0..s3. Each output pair is then a sum and a difference, such as v[0] = s0 +
    // d0 and v[7s] = s0 - d0.
    static void Inverse(Real* v, int s) {
        const Real c0 = v[0], c1 = v[s], c2 = v[2 * s], c3 = v[3 * s], c4 = v[4 * s], c5 = v[5 * s],
                   c6 = v[6 * s], c7 = v[7 * s];
        const Real o4 = c1 * f7 - c7 * f1, o7 = c1 * f1 + c7 * f7;
        const Real o5 = c5 * f3 - c3 * f5, o6 = c5 * f5 + c3 * f3;
        const Real d3 = o4 + o5, p = o4 - o5, d0 = o7 + o6, q = o7 - o6;
        const Real d1 = (q + p) * f0, d2 = (q - p) * f0;
        const Real e0 = (c0 + c4) * f4, e1 = (c0 - c4) * f4;
        const Real e2 = c2 * f6 - c6 * f2, e3 = c2 * f2 + c6 * f6;
        const Real s0 = e0 + e3, s3 = e0 - e3, s1 = e1 + e2, s2 = e1 - e2;
        v[0] = s0 + d0;
        v[7 * s] = s0 - d0;
        v[s] = s1 + d1;
        v[6 * s] = s1 - d1;
        v[2 * s] = s2 + d2;
        v[5 * s] = s2 - d2;
        v[3 * s] = s3 + d3;
        v[4 * s] = s3 - d3;
    }
};

int RoundHalfAwayFromZero(double value) {
    return static_cast<int>(std::round(value));
}

// Single precision, rows before columns, and a cast that truncates toward zero, so 3.9 gives 3 and
// -3.9 gives -3.
void ScalarForward(const std::int16_t* samples, std::int16_t* coefficients) {
    float block[64];
    for (int i = 0; i < 64; ++i) {
        block[i] = samples[i];
    }
    for (int row = 0; row < 8; ++row) {
        CFlow<float>::Forward(block + 8 * row, 1);
    }
    for (int column = 0; column < 8; ++column) {
        CFlow<float>::Forward(block + column, 8);
    }
    for (int i = 0; i < 64; ++i) {
        coefficients[i] = static_cast<std::int16_t>(block[i]);
    }
}

// Double precision and columns before rows; floating-point results depend on both, so changing
// either alters rounding that the exact comparison would catch.
void ScalarInverse(const std::int16_t* coefficients, std::int16_t* samples) {
    double block[64];
    for (int i = 0; i < 64; ++i) {
        block[i] = coefficients[i];
    }
    for (int column = 0; column < 8; ++column) {
        CFlow<double>::Inverse(block + column, 8);
    }
    for (int row = 0; row < 8; ++row) {
        CFlow<double>::Inverse(block + 8 * row, 1);
    }
    for (int i = 0; i < 64; ++i) {
        samples[i] = static_cast<std::int16_t>(RoundHalfAwayFromZero(block[i]));
    }
}

// Random blocks of several kinds: dense, smooth, low frequencies only, a few coefficients.
void RandomBlock(std::mt19937& random, int kind, int largest, std::int16_t* block) {
    std::uniform_int_distribution<int> value(-largest, largest);
    for (int i = 0; i < 64; ++i) {
        const int row = i / 8, column = i % 8;
        // Kinds as coded: 0 keeps every position, 1 the top-left 4 × 4, 2 each position with
        // chance one in eight, 3 row 0 and 4 the left four columns. A kept value may still come
        // out as 0.
        const bool kept = kind == 0 || (kind == 1 && row < 4 && column < 4) ||
                          (kind == 2 && random() % 8 == 0) || (kind == 3 && row == 0) ||
                          (kind == 4 && column < 4);
        block[i] = static_cast<std::int16_t>(kept ? value(random) : 0);
    }
}

TEST(H263Dct, ForwardIsTheOrthonormalDctTruncated) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> sample(-255, 255);
    alignas(16) std::int16_t samples[64];
    alignas(16) std::int16_t coefficients[64];
    for (int trial = 0; trial < 200; ++trial) {
        for (auto& s : samples) {
            s = static_cast<std::int16_t>(sample(random));
        }
        H263Dct::Forward(samples, coefficients);
        for (int v = 0; v < 8; ++v) {
            for (int u = 0; u < 8; ++u) {
                // Truncation of a value computed in single precision: within 1 of the exact one.
                ASSERT_NEAR(coefficients[8 * v + u], std::trunc(DefinitionForward(samples, v, u)), 1.0);
            }
        }
    }
}

TEST(H263Dct, InverseIsTheOrthonormalInverseRounded) {
    std::mt19937 random(2);
    alignas(16) std::int16_t coefficients[64];
    alignas(16) std::int16_t samples[64];
    for (int trial = 0; trial < 200; ++trial) {
        RandomBlock(random, trial % 5, 600, coefficients);
        H263Dct::Inverse(coefficients, samples);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Rounding the exact value is off by at most 0.5, and 1e-3 leaves room for the
                // factorised arithmetic.
                ASSERT_NEAR(samples[8 * y + x], DefinitionInverse(coefficients, y, x), 0.5 + 1e-3);
            }
        }
    }
}

TEST(H263Dct, VectorisedTransformsGiveExactlyTheScalarArithmetic) {
    std::mt19937 random(3);
    alignas(16) std::int16_t input[64];
    alignas(16) std::int16_t fast[64];
    std::int16_t plain[64];
    for (int trial = 0; trial < 5000; ++trial) {
        // Alternating limits of 255 and 2000 cover both small and large coefficients; the forward
        // check uses dense blocks within the sample range.
        RandomBlock(random, trial % 5, trial % 2 ? 255 : 2000, input);
        H263Dct::Inverse(input, fast);
        ScalarInverse(input, plain);
        ASSERT_TRUE(std::equal(fast, fast + 64, plain)) << "inverse, trial " << trial;
        RandomBlock(random, 0, 255, input);
        H263Dct::Forward(input, fast);
        ScalarForward(input, plain);
        ASSERT_TRUE(std::equal(fast, fast + 64, plain)) << "forward, trial " << trial;
    }
}

TEST(H263Dct, InverseOfDcMatchesTheFullInverse) {
    alignas(16) std::int16_t coefficients[64] = {};
    alignas(16) std::int16_t samples[64];
    // Each sample of a DC-only block is dc / 8, so this range gives -510 to 510, and the whole
    // block must equal InverseOfDc's value.
    for (int dc = -4080; dc <= 4080; ++dc) {
        coefficients[0] = static_cast<std::int16_t>(dc);
        H263Dct::Inverse(coefficients, samples);
        ASSERT_EQ(H263Dct::InverseOfDc(dc), samples[0]) << "DC " << dc;
        ASSERT_TRUE(std::all_of(samples, samples + 64, [&](std::int16_t s) { return s == samples[0]; }));
    }
}

TEST(H263Dct, FlatBlockHasOnlyItsDc) {
    alignas(16) std::int16_t samples[64];
    alignas(16) std::int16_t coefficients[64];
    std::fill(samples, samples + 64, std::int16_t{128});
    H263Dct::Forward(samples, coefficients);
    EXPECT_EQ(coefficients[0], 1024); // 8 × 128: the DC level 128 of a grey block
    // The cosines of every nonzero frequency cancel over a constant block, so each AC coefficient
    // must be exactly 0.
    EXPECT_TRUE(std::all_of(coefficients + 1, coefficients + 64, [](std::int16_t c) { return c == 0; }));
}

TEST(H263Dct, ZigzagVisitsEveryPositionOnce) {
    std::array<bool, 64> seen{};
    // Fails on the first index met twice.
    for (int index : H263Dct::kZigzag) {
        ASSERT_FALSE(seen[static_cast<std::size_t>(index)]);
        seen[static_cast<std::size_t>(index)] = true;
    }
    EXPECT_EQ(H263Dct::kZigzag[1], 1); // horizontal frequency 1 comes first
    // Index 8 is row 1, column 0: vertical frequency 1 follows.
    EXPECT_EQ(H263Dct::kZigzag[2], 8);
    EXPECT_EQ(H263Dct::kZigzag[63], 63);
}

} // namespace
