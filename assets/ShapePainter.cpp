#include "ShapePainter.h"

#include "ValueNoise.h"

#include <limits>

namespace {

float DistanceToSegment(PointF p, PointF a, PointF b) {
    const float abX = b.x - a.x;
    const float abY = b.y - a.y;
    const float lengthSquared = abX * abX + abY * abY;
    float t = 0.0f;
    if (lengthSquared > 0.0f) {
        t = Clamp01(((p.x - a.x) * abX + (p.y - a.y) * abY) / lengthSquared);
    }
    return std::hypot(p.x - (a.x + t * abX), p.y - (a.y + t * abY));
}

float DistanceToPath(PointF p, const std::vector<PointF>& path) {
    if (path.size() == 1) {
        return std::hypot(p.x - path[0].x, p.y - path[0].y);
    }
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < path.size(); ++i) {
        nearest = std::min(nearest, DistanceToSegment(p, path[i - 1], path[i]));
    }
    return nearest;
}

} // namespace

template <typename Operation> void CShapePainter::ForEachPixel(Operation operation) {
    const float width = static_cast<float>(canvas_.Width());
    const float height = static_cast<float>(canvas_.Height());
    for (int row = 0; row < canvas_.Height(); ++row) {
        const float y = (static_cast<float>(row) + 0.5f) / height * 2.0f - 1.0f;
        for (int column = 0; column < canvas_.Width(); ++column) {
            const float x = (static_cast<float>(column) + 0.5f) / width * 2.0f - 1.0f;
            operation(canvas_.At(column, row), x, y);
        }
    }
}

void CShapePainter::AddField(const Field& field) {
    ForEachPixel([&](float& value, float x, float y) { value += field(x, y); });
}

void CShapePainter::MultiplyField(const Field& field) {
    ForEachPixel([&](float& value, float x, float y) { value *= field(x, y); });
}

void CShapePainter::Transform(const std::function<float(float)>& transform) {
    ForEachPixel([&](float& value, float, float) { value = transform(value); });
}

void CShapePainter::AddGaussian(PointF centre, float sigmaX, float sigmaY, float level) {
    AddField(
        [=](float x, float y) { return level * Gauss(x - centre.x, sigmaX) * Gauss(y - centre.y, sigmaY); });
}

void CShapePainter::ModulateByNoise(const CValueNoise& noise, float frequency, PointF offset, float depth) {
    MultiplyField([&](float x, float y) {
        const float lump = noise.Fractal(x * frequency + offset.x, y * frequency + offset.y, 4);
        return 1.0f - depth + depth * lump;
    });
}

void CShapePainter::AddGlowPath(const std::vector<PointF>& path, const GlowStyle& style) {
    if (path.empty()) {
        return;
    }
    AddField([&](float x, float y) {
        const float distance = DistanceToPath({x, y}, path);
        const float core =
            1.0f - SmoothStep(style.coreRadius, style.coreRadius + style.coreSoftness, distance);
        return style.coreLevel * core + style.glowLevel * Gauss(distance, style.glowSigma);
    });
}

float CShapePainter::PixelSize() const {
    return 2.0f / static_cast<float>(canvas_.Width());
}

CGreyCanvas PaintTexture(int width, int height, float peak, int margin,
                         const std::function<void(CShapePainter&)>& paint) {
    CGreyCanvas canvas(width, height);
    CShapePainter painter(canvas);
    paint(painter);
    canvas.ScaleToPeak(peak);
    canvas.FadeBorder(margin);
    return canvas;
}
