#pragma once

#include <algorithm>
#include <cmath>

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

inline float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Bell curve of height 1 at distance 0.
inline float Gauss(float distance, float sigma) {
    const float ratio = distance / sigma;
    return std::exp(-0.5f * ratio * ratio);
}

// Maps any non-negative brightness sum onto 0..1 with a soft knee, so overlapping glows saturate
// gently instead of clipping.
inline float SoftSaturate(float value, float gain) {
    return 1.0f - std::exp(-gain * std::max(value, 0.0f));
}

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};
