#pragma once

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// The 8-bit arithmetic of the CPU canvas, in the rounding GL's blending and filtering use on this
// driver: a truncating lerp or product drifts by up to a dozen levels over many blended layers.
// The SIMD paths compute the same formulas lane by lane, so every path gives the same bytes.

// Round to nearest, ties to even, as the SIMD conversion does; out of range gives the INT_MIN it
// gives. Sums are written without fused multiply-add, so scalar and SIMD round alike.
inline int RoundToInt(float value) {
#if defined(__x86_64__) || defined(__i386__)
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return std::isfinite(value) && std::fabs(value) < 2147483520.0f ? static_cast<int>(std::lrint(value))
                                                                    : static_cast<int>(0x80000000u);
#endif
}

// A texel byte modulated by a color channel (0..1) as the driver's shader does it: in single
// precision on the texel's unit value, rounded back to a byte.
inline int Modulate(int texel, float color) {
    return RoundToInt(static_cast<float>(texel) * (1.0f / 255.0f) * color * 255.0f);
}

// round(a * b / 255) for a, b in 0..255.
inline int MultiplyUnit(int a, int b) {
    const int product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

// a + (b - a) * weight / 256, rounded, for weight in 0..255; written as a sum of non-negative terms
// so that 16-bit lanes hold it.
inline int Lerp8(int a, int b, int weight) {
    return (a * (256 - weight) + b * weight + 128) >> 8;
}

inline std::uint8_t SaturateByte(int value) {
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

// The source factor of the alpha channel: the source alpha when alpha blends like a color
// (SRC_ALPHA); when it gathers coverage, ONE for normal blending and ZERO for additive.
inline int AlphaChannelWeight(int alpha, bool additive, bool coverage) {
    if (!coverage) {
        return alpha;
    }
    return additive ? 0 : 255;
}

// One pixel blended with (SRC_ALPHA, ONE): every color channel gains source × source alpha, the
// alpha channel source alpha × alphaWeight.
inline void BlendAdditive(std::uint8_t* pixel, const int source[4], int alphaWeight) {
    for (int channel = 0; channel < 4; ++channel) {
        const int weight = channel == 3 ? alphaWeight : source[3];
        pixel[channel] = SaturateByte(pixel[channel] + MultiplyUnit(source[channel], weight));
    }
}

// One pixel blended with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), the source alpha weighted by
// alphaWeight in the alpha channel.
inline void BlendNormal(std::uint8_t* pixel, const int source[4], int alphaWeight) {
    const int alpha = source[3];
    for (int channel = 0; channel < 4; ++channel) {
        const int weight = channel == 3 ? alphaWeight : alpha;
        pixel[channel] =
            SaturateByte(MultiplyUnit(source[channel], weight) + MultiplyUnit(pixel[channel], 255 - alpha));
    }
}
