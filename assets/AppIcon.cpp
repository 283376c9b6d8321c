/*
 * Paints the application icon one pixel at a time, sampling each pixel's centre. The background is
 * graded from top to bottom and blended toward a flame colour by the burst's light. Alpha comes
 * from the rounded tile's coverage. Light and TileCoverage measure everything as fractions of the
 * icon size, so the same picture comes out at every size.
 */
#include "AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

struct SColour {
    float r, g, b;
};

// Coverage of a pixel by a rounded square filling the icon with a small margin (1 inside, 0 out,
// smooth over one pixel).
float TileCoverage(float x, float y, float size) {
    const float margin = size * 0.06f;
    const float radius = size * 0.18f;
    const float half = size / 2.0f - margin;
    // This is how far the point lies beyond the inner square whose sides are the straight edges.
    // The value is zero inside that square, so only the corners bend the outline.
    const float dx = std::max(std::fabs(x - size / 2.0f) - (half - radius), 0.0f);
    const float dy = std::max(std::fabs(y - size / 2.0f) - (half - radius), 0.0f);
    // The signed distance to the rounded square: negative inside, positive outside.
    const float distance = std::sqrt(dx * dx + dy * dy) - radius;
    // A distance of -0.5 or less gives 1, +0.5 or more gives 0, with a linear ramp between. A
    // pixel centre lying exactly on the outline gets 0.5.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// The light of the burst at a point: a warm glow from the centre, eight rays and a ring of sparks.
float Light(float x, float y, float size) {
    const float cx = size * 0.5f;
    // The burst's centre sits a little below the middle of the icon.
    const float cy = size * 0.54f;
    const float dx = (x - cx) / size;
    const float dy = (y - cy) / size;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    const float glow = std::exp(-distance * distance / 0.012f);
    // |cos 4θ| peaks at eight angles, the multiples of π/4. Raising it to the 24th power narrows
    // those peaks into thin rays, which then fade with distance.
    const float rays = std::pow(std::fabs(std::cos(angle * 4.0f)), 24.0f) * std::exp(-distance / 0.16f);
    float sparks = 0.0f;
    constexpr int kSparks = 12;
    for (int i = 0; i < kSparks; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kSparks + 0.3f;
        // i % 3 cycles the sparks through the radii 0.26, 0.32 and 0.38 of the icon size.
        const float reach = 0.26f + 0.06f * static_cast<float>(i % 3);
        const float sx = std::cos(a) * reach - dx;
        const float sy = std::sin(a) * reach - dy;
        sparks += std::exp(-(sx * sx + sy * sy) / 0.00035f);
    }
    // Clipping to 1 keeps the blend weights used by Mix between 0 and 1.
    return std::min(1.0f, glow + 0.8f * rays + sparks);
}

SColour Mix(const SColour& a, const SColour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

} // namespace

CRgbImage PaintAppIcon(int size) {
    CRgbImage icon;
    if (!icon.Create(size, size, true)) {
        throw std::runtime_error("cannot allocate the application icon");
    }
    const float extent = static_cast<float>(size);
    const SColour nightTop{0.05f, 0.08f, 0.22f};
    const SColour nightBottom{0.10f, 0.05f, 0.25f};
    const SColour ember{1.0f, 0.45f, 0.08f};
    const SColour white{1.0f, 0.97f, 0.85f};
    // The loop writes four bytes a pixel: red, green, blue, alpha.
    std::uint8_t* pixel = icon.Bits();
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column, pixel += 4) {
            const float x = static_cast<float>(column) + 0.5f;
            const float y = static_cast<float>(row) + 0.5f;
            const float light = Light(x, y, extent);
            // Squaring the light keeps the flame ember-coloured until the light is strong. At
            // light 0.5 the flame is only a quarter of the way to white.
            const SColour flame = Mix(ember, white, light * light);
            const SColour colour = Mix(Mix(nightTop, nightBottom, y / extent), flame, light);
            // Every channel stays within 0..1 because Mix only blends colours in that range with
            // weights in 0..1. The cast truncates, so 1.0 becomes 255.
            pixel[0] = static_cast<std::uint8_t>(colour.r * 255.0f);
            pixel[1] = static_cast<std::uint8_t>(colour.g * 255.0f);
            pixel[2] = static_cast<std::uint8_t>(colour.b * 255.0f);
            pixel[3] = static_cast<std::uint8_t>(TileCoverage(x, y, extent) * 255.0f);
        }
    }
    return icon;
}
