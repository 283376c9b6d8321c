#include "ShapeTextures.h"

#include "SeededRandom.h"
#include "ShapePainter.h"
#include "ValueNoise.h"

namespace {

// A teardrop standing on a round base: its half width at height y (canvas units), zero above
// the tip. sidePower shapes the flanks: below 1 they bulge, above 1 they pinch into a neck.
struct Teardrop {
    float tipY;
    float baseCentreY;
    float radius;
    float sidePower;

    float HalfWidth(float y) const {
        if (y >= baseCentreY) {
            const float below = y - baseCentreY;
            return std::sqrt(std::max(radius * radius - below * below, 0.0f));
        }
        if (y <= tipY) {
            return 0.0f;
        }
        const float rise = (y - tipY) / (baseCentreY - tipY);
        return radius * std::pow(std::sin(rise * kPi / 2.0f), sidePower);
    }
    // Distance inside the outline (negative outside): exact on the round base and above the tip,
    // horizontal on the flanks, which are steep enough for that to read the same.
    float InsideDistance(float x, float y) const {
        if (y >= baseCentreY) {
            return radius - std::hypot(x, y - baseCentreY);
        }
        if (y <= tipY) {
            return -std::hypot(x, y - tipY);
        }
        return HalfWidth(y) - std::abs(x);
    }
};

// One tongue of a flame: it leans and wavers as it rises, as a flame licks sideways, and cools
// towards its tip.
float FlameTongue(const Teardrop& shape, float leanAmount, const CValueNoise& flicker, float x, float y) {
    const float rise = Clamp01((shape.baseCentreY - y) / (shape.baseCentreY - shape.tipY));
    const float lean = leanAmount * std::sin(rise * kPi) * rise;
    const float waver = 0.12f * (flicker.Sample(y * 2.5f, 0.5f) - 0.5f) * rise;
    const float inside = shape.InsideDistance(x - lean - waver, y);
    const float heat = 0.35f + 0.65f * std::pow(1.0f - rise, 1.5f);
    return SmoothStep(-0.14f, 0.2f, inside) * heat;
}

// Brightness falling off from 1 at radius inner to 0 at radius outer.
float RadialWindow(float x, float y, float inner, float outer) {
    return 1.0f - SmoothStep(inner, outer, std::hypot(x, y));
}

// A streak along the x axis through the centre, thin across and fading to nothing at reach.
float Streak(float along, float across, float thickness, float reach) {
    const float lengthFade = Clamp01(1.0f - std::abs(along) / reach);
    return Gauss(across, thickness) * lengthFade * lengthFade;
}

// Vertical brightness of the rays: rises from the top to a peak at 72 % of the height (where the
// shifted pivot puts the emitter) and falls away quickly below it.
float RayLengthProfile(float y) {
    const float down = (y + 1.0f) / 2.0f;
    constexpr float kPeak = 0.72f;
    if (down < kPeak) {
        return std::pow(down / kPeak, 1.8f);
    }
    return 1.0f - SmoothStep(kPeak, 0.97f, down);
}

} // namespace

CGreyCanvas PaintFlame() {
    return PaintTexture(128, 128, 1.0f, 3, [](CShapePainter& painter) {
        const CValueNoise flicker(101);
        const Teardrop mainTongue{-0.9f, 0.36f, 0.4f, 1.1f};
        const Teardrop sideTongue{-0.45f, 0.42f, 0.3f, 1.1f};
        painter.AddField([&](float x, float y) {
            const float main = FlameTongue(mainTongue, 0.16f, flicker, x, y);
            const float side = FlameTongue(sideTongue, -0.12f, flicker, x + 0.2f, y);
            return std::max(main, 0.75f * side);
        });
        painter.AddGaussian({0.0f, 0.36f}, 0.2f, 0.26f, 0.55f);
        painter.ModulateByNoise(flicker, 3.0f, {4.0f, 0.0f}, 0.25f);
        painter.Transform([](float value) { return SoftSaturate(value, 1.8f); });
    });
}

CGreyCanvas PaintPuff(std::uint32_t seed, float phase) {
    return PaintTexture(128, 128, 1.0f, 2, [=](CShapePainter& painter) {
        CSeededRandom random(seed);
        painter.AddGaussian({0.0f, 0.0f}, 0.34f, 0.34f, 0.7f);
        constexpr int kLumps = 9;
        for (int lump = 0; lump < kLumps; ++lump) {
            const float angle = 2.0f * kPi * static_cast<float>(lump) / kLumps + random.Range(-0.3f, 0.3f);
            const float distance = random.Range(0.26f, 0.42f);
            const float size = random.Range(0.13f, 0.21f);
            const float level = random.Range(0.35f, 0.6f);
            const float beat = phase + random.Range(0.0f, 2.0f * kPi);
            const float swell = 1.0f + 0.18f * std::sin(beat);
            const PointF centre{std::cos(angle) * distance * swell + 0.04f * std::cos(beat),
                                std::sin(angle) * distance * swell + 0.04f * std::sin(beat)};
            painter.AddGaussian(centre, size * swell, size * swell, level);
        }
        // The noise drifts round a circle so that the billowing loops.
        const PointF drift{1.5f * std::cos(phase), 1.5f * std::sin(phase)};
        painter.ModulateByNoise(CValueNoise(seed ^ 0x5EEDu), 3.5f, drift, 0.55f);
        painter.MultiplyField([](float x, float y) { return RadialWindow(x, y, 0.74f, 0.98f); });
        painter.Transform([](float value) { return SoftSaturate(value, 1.3f); });
    });
}

CGreyCanvas PaintCircle() {
    return PaintTexture(64, 64, 1.0f, 1, [](CShapePainter& painter) {
        painter.AddField([](float x, float y) { return RadialWindow(x, y, 0.62f, 0.94f); });
    });
}

CGreyCanvas PaintBlurSpark() {
    return PaintTexture(64, 64, 1.0f, 2, [](CShapePainter& painter) {
        painter.AddField([](float x, float y) {
            const float radius = std::hypot(x, y);
            const float core = Gauss(radius, 0.07f) + 0.45f * Gauss(radius, 0.22f);
            const float cross = Streak(x, y, 0.03f, 1.0f) + Streak(y, x, 0.03f, 1.0f);
            const float diagonalA = (x + y) * 0.7071f;
            const float diagonalB = (x - y) * 0.7071f;
            const float diagonals =
                Streak(diagonalA, diagonalB, 0.022f, 0.6f) + Streak(diagonalB, diagonalA, 0.022f, 0.6f);
            return core + 0.9f * cross + 0.45f * diagonals;
        });
        painter.Transform([](float value) { return SoftSaturate(value, 2.2f); });
    });
}

CGreyCanvas PaintMist() {
    return PaintTexture(128, 128, 0.75f, 2, [](CShapePainter& painter) {
        painter.AddGaussian({0.0f, 0.0f}, 0.42f, 0.42f, 1.0f);
        painter.ModulateByNoise(CValueNoise(303), 2.2f, {5.0f, 3.0f}, 0.5f);
        painter.MultiplyField([](float x, float y) { return RadialWindow(x, y, 0.6f, 1.0f); });
    });
}

CGreyCanvas PaintDrip() {
    return PaintTexture(64, 64, 1.0f, 1, [](CShapePainter& painter) {
        const Teardrop drop{-0.9f, 0.32f, 0.52f, 1.6f};
        const float pixel = painter.PixelSize();
        painter.AddField([&](float x, float y) {
            const float inside = drop.InsideDistance(x, y);
            const float coverage = Clamp01(inside / pixel + 0.5f);
            // A clear drop: a faint body, a brighter rim where light bends, and a glint.
            const float rim = 1.0f - SmoothStep(0.0f, 0.22f, inside);
            const float glint = Gauss(std::hypot(x + 0.2f, y - 0.22f), 0.09f);
            return coverage * (0.5f + 0.4f * rim + 0.7f * glint);
        });
    });
}

CGreyCanvas PaintStraightRay() {
    return PaintTexture(32, 256, 1.0f, 2, [](CShapePainter& painter) {
        painter.AddField(
            [](float x, float y) { return (Gauss(x, 0.3f) + 0.6f * Gauss(x, 0.1f)) * RayLengthProfile(y); });
        // Faint lengthwise streaks, as in curtains of light.
        painter.MultiplyField([noise = CValueNoise(405)](float x, float y) {
            return 0.75f + 0.25f * noise.Sample(x * 3.0f, y * 0.6f);
        });
    });
}

CGreyCanvas PaintTaperedRay() {
    return PaintTexture(64, 256, 1.0f, 2, [](CShapePainter& painter) {
        painter.AddField([](float x, float y) {
            const float down = (y + 1.0f) / 2.0f;
            const float width = 0.05f + 0.22f * std::pow(Clamp01(down / 0.72f), 1.5f);
            return (Gauss(x, width) + 0.2f * Gauss(x, 0.45f)) * RayLengthProfile(y);
        });
    });
}
