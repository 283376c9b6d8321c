/*
 * Paints a lightning bolt texture from a seed. A jagged trunk runs from near the top to near the
 * bottom by midpoint displacement, and two shorter forks branch from its upper middle. Each is
 * drawn as glow paths, then the values are softly saturated. kPixel (2/128) turns pixel widths
 * into the painter's units, in which the trunk runs from y = -0.86 to 0.86. All randomness comes
 * from one CSeededRandom made from the seed, so a seed always gives the same bolt.
 */
#include "LightningBolt.h"

#include "SeededRandom.h"
#include "ShapePainter.h"

#include <vector>

namespace {

constexpr int kSize = 128;
constexpr float kPixel = 2.0f / kSize;

// Midpoint displacement: each halving pushes the midpoint sideways by up to roughness times the
// piece's length, which gives the self-similar zigzag of a discharge.
void Subdivide(PointF from, PointF to, float roughness, int depth, CSeededRandom& random,
               std::vector<PointF>& path) {
    // At depth 0 only the end point is appended; the start is already in the path. A depth of d
    // therefore yields 2^d + 1 points: 17 for the trunk and 9 for each fork.
    if (depth == 0) {
        path.push_back(to);
        return;
    }
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    const float push = random.Range(-1.0f, 1.0f) * roughness;
    // (-dy, dx) divided by the length is the unit normal, moved push × length along. The 1e-6
    // floor avoids dividing by zero for a piece of zero length.
    const PointF middle{(from.x + to.x) / 2.0f - dy / std::max(length, 1e-6f) * push * length,
                        (from.y + to.y) / 2.0f + dx / std::max(length, 1e-6f) * push * length};
    Subdivide(from, middle, roughness, depth - 1, random, path);
    Subdivide(middle, to, roughness, depth - 1, random, path);
}

std::vector<PointF> JaggedPath(PointF from, PointF to, float roughness, int depth, CSeededRandom& random) {
    std::vector<PointF> path{from};
    Subdivide(from, to, roughness, depth, random, path);
    return path;
}

std::vector<PointF> Fork(const std::vector<PointF>& trunk, CSeededRandom& random) {
    // The fork starts at index first + random.Below(span). For the 17-point trunk, first = 3 and
    // span = 6, which keeps forks off both ends.
    const int first = static_cast<int>(trunk.size()) / 5;
    const int span = static_cast<int>(trunk.size()) * 2 / 5;
    const PointF origin = trunk[static_cast<std::size_t>(first + random.Below(span))];
    const float side = random.Unit() < 0.5f ? -1.0f : 1.0f;
    // A fork always heads downward from its origin and sideways by 0.25..0.5, clamped to stay
    // within ±0.85.
    const PointF end{std::clamp(origin.x + side * random.Range(0.25f, 0.5f), -0.85f, 0.85f),
                     std::clamp(origin.y + random.Range(0.2f, 0.45f), -0.85f, 0.85f)};
    return JaggedPath(origin, end, 0.3f, 3, random);
}

} // namespace

CGreyCanvas PaintLightningBolt(std::uint32_t seed) {
    return PaintTexture(kSize, kSize, 1.0f, 6, [seed](CShapePainter& painter) {
        // Created inside the drawing function, so every time it is painted the sequence starts
        // from the seed.
        CSeededRandom random(seed);
        const PointF top{random.Range(-0.3f, 0.3f), -0.86f};
        const PointF bottom{random.Range(-0.35f, 0.35f), 0.86f};
        const std::vector<PointF> trunk = JaggedPath(top, bottom, 0.32f, 4, random);
        const GlowStyle trunkStyle{0.8f * kPixel, 1.0f * kPixel, 1.0f, 4.5f * kPixel, 0.45f};
        const GlowStyle haze{0.0f, kPixel, 0.0f, 14.0f * kPixel, 0.15f};
        const GlowStyle forkStyle{0.5f * kPixel, 1.0f * kPixel, 0.7f, 3.5f * kPixel, 0.3f};
        painter.AddGlowPath(trunk, trunkStyle);
        // A second pass over the same trunk with zero core and a wide, faint glow.
        painter.AddGlowPath(trunk, haze);
        for (int fork = 0; fork < 2; ++fork) {
            painter.AddGlowPath(Fork(trunk, random), forkStyle);
        }
        painter.Transform([](float value) { return SoftSaturate(value, 1.8f); });
    });
}
