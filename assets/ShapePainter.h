#pragma once

#include "GreyCanvas.h"
#include "ShapeMath.h"

#include <functional>
#include <vector>

class CValueNoise;

// How a glowing stroke is drawn: a solid core with a soft rim, inside a wider bell-shaped glow.
// Lengths are in canvas units (see CShapePainter).
struct GlowStyle {
    float coreRadius = 0.01f;
    float coreSoftness = 0.01f;
    float coreLevel = 1.0f;
    float glowSigma = 0.05f;
    float glowLevel = 0.4f;
};

// Paints soft shapes onto a grey canvas. Positions are in canvas units: x runs from −1 at the left
// edge to 1 at the right edge, y from −1 at the top edge to 1 at the bottom edge; every pixel is
// sampled at its centre.
class CShapePainter {
public:
    using Field = std::function<float(float x, float y)>;

    explicit CShapePainter(CGreyCanvas& canvas) : canvas_(canvas) {}

    // Adds field(x, y) to every pixel.
    void AddField(const Field& field);
    // Multiplies every pixel by field(x, y).
    void MultiplyField(const Field& field);
    // Replaces every pixel value v by transform(v).
    void Transform(const std::function<float(float)>& transform);

    void AddGaussian(PointF centre, float sigmaX, float sigmaY, float level);
    // Multiplies by lumpy noise: 1 − depth where the noise is 0, 1 where it is 1.
    void ModulateByNoise(const CValueNoise& noise, float frequency, PointF offset, float depth);
    // A glowing polyline; where segments meet, the nearest segment decides, so joints are not
    // brighter than the stroke.
    void AddGlowPath(const std::vector<PointF>& path, const GlowStyle& style);

    // Canvas units covered by one pixel horizontally.
    float PixelSize() const;

private:
    template <typename Operation> void ForEachPixel(Operation operation);

    CGreyCanvas& canvas_;
};

// Makes a texture of the given size: paint draws it, then it is scaled so that its brightest pixel
// becomes peak and its outer margin pixels fade to black.
CGreyCanvas PaintTexture(int width, int height, float peak, int margin,
                         const std::function<void(CShapePainter&)>& paint);
