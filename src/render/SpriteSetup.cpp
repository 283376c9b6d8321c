#include "render/SpriteSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/ParticleCanvas.h"

namespace {

constexpr float kSubpixels = 256.0f;
constexpr int kSubpixelBits = 8;
// The depth range of the projection: quads outside it are clipped away whole.
constexpr float kNearestDepth = -0.2f;
constexpr float kFarthestDepth = -2000.0f;
// Farther corners are refused: their fixed-point edge products would no longer fit 64 bits.
constexpr float kFarthestCorner = 1 << 20;

struct SCorner {
    std::int64_t x = 0; // snapped, in 1/256 pixel
    std::int64_t y = 0;
    float exactX = 0; // before snapping, in pixels: texture coordinates follow these
    float exactY = 0;
};

// x / divisor rounded down, divisor positive.
std::int64_t FloorDivide(std::int64_t x, std::int64_t divisor) {
    return x >= 0 ? x / divisor : -((-x + divisor - 1) / divisor);
}

float ClampedUnit(float value) {
    return std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f); // NaN as the driver's clamp gives it
}

// The corners in frame pixels, as the fixed-function transform computes them in single precision:
// translate, rotate about z, translate by the pivot; then the orthographic projection with the
// frame centred. Order: (0, 0) upper left, (1, 0), (1, 1), (0, 1) in texture coordinates.
bool TransformCorners(const SSpriteQuad& quad, int frameWidth, int frameHeight, SCorner corners[4]) {
    const float radians = static_cast<float>(quad.angleDegrees * std::numbers::pi / 180.0);
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    const float originX = (cosine * quad.pivotX + -sine * quad.pivotY) + quad.translateX;
    const float originY = (sine * quad.pivotX + cosine * quad.pivotY) + quad.translateY;
    const float centreX = static_cast<float>(frameWidth) / 2.0f;
    const float centreY = static_cast<float>(frameHeight) / 2.0f;
    const float cornerX[4] = {-quad.halfWidth, quad.halfWidth, quad.halfWidth, -quad.halfWidth};
    const float cornerY[4] = {quad.halfHeight, quad.halfHeight, -quad.halfHeight, -quad.halfHeight};
    for (int i = 0; i < 4; ++i) {
        const float x = (cosine * cornerX[i] + -sine * cornerY[i]) + originX + centreX;
        const float y = (sine * cornerX[i] + cosine * cornerY[i]) + originY + centreY;
        if (!(std::fabs(x) < kFarthestCorner) || !(std::fabs(y) < kFarthestCorner)) {
            return false; // also NaN
        }
        // Pixel centres lie at half-integers: shifted by half a pixel, samples fall on whole pixels.
        corners[i] = {std::lrint((x - 0.5f) * kSubpixels), std::lrint((y - 0.5f) * kSubpixels), x - 0.5f,
                      y - 0.5f};
    }
    return true;
}

// Twice the signed area, positive when the corners run counter-clockwise (y up).
std::int64_t DoubleArea(const SCorner corners[4]) {
    std::int64_t area = 0;
    for (int i = 0; i < 4; ++i) {
        const SCorner& a = corners[i];
        const SCorner& b = corners[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// The edge from a to b with the inside positive; orientation is +1 for counter-clockwise corners.
// A sample exactly on a left or bottom edge belongs to the quad, on a right or top edge it does not,
// so quads sharing an edge cover each pixel once.
SSpriteEdge MakeEdge(const SCorner& a, const SCorner& b, int orientation) {
    const std::int64_t dx = (b.x - a.x) * orientation;
    const std::int64_t dy = (b.y - a.y) * orientation;
    SSpriteEdge edge;
    if (dx == 0 && dy == 0) {
        return edge; // corners snapped together: no edge, every sample passes it
    }
    edge.a = -dy << kSubpixelBits;
    edge.b = dx << kSubpixelBits;
    edge.c = dy * a.x - dx * a.y;
    const bool leftOrBottom = dy < 0 || (dy == 0 && dx > 0);
    if (!leftOrBottom) {
        edge.c -= 1;
    }
    return edge;
}

bool ClipBox(const SCorner corners[4], int frameWidth, int frameHeight, SSpriteSetup& setup) {
    std::int64_t minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    constexpr std::int64_t kOne = std::int64_t{1} << kSubpixelBits;
    setup.left = static_cast<int>(std::max<std::int64_t>(-FloorDivide(-minX, kOne), 0));
    setup.right = static_cast<int>(std::min<std::int64_t>(FloorDivide(maxX, kOne), frameWidth - 1));
    setup.bottom = static_cast<int>(std::max<std::int64_t>(-FloorDivide(-minY, kOne), 0));
    setup.top = static_cast<int>(std::min<std::int64_t>(FloorDivide(maxY, kOne), frameHeight - 1));
    return setup.left <= setup.right && setup.bottom <= setup.top;
}

// Texture coordinates as planes through the corners (0, 0), (1, 0) and (0, 1) where the transform
// put them (coverage uses the snapped corners, interpolation does not), scaled to texels
// × 256 less half a texel, the form linear filtering splits into texel and weight.
bool SetUpPlanes(const SCorner corners[4], const SCanvasTexture& texture, SSpriteSetup& setup) {
    const double x0 = corners[0].exactX;
    const double y0 = corners[0].exactY;
    const double x1 = corners[1].exactX - x0;
    const double y1 = corners[1].exactY - y0;
    const double x3 = corners[3].exactX - x0;
    const double y3 = corners[3].exactY - y0;
    const double determinant = x1 * y3 - x3 * y1;
    if (determinant == 0.0) {
        return false;
    }
    // s is 1 at corner 1 and 0 at corners 0 and 3; t is 1 at corner 3 and 0 at corners 0 and 1.
    const double dsdx = y3 / determinant;
    const double dsdy = -x3 / determinant;
    const double dtdx = -y1 / determinant;
    const double dtdy = x1 / determinant;
    const double scaleU = texture.width * 256.0;
    const double scaleV = texture.height * 256.0;
    const double fromX = setup.left - x0;
    const double fromY = setup.bottom - y0;
    setup.u0 = static_cast<float>((dsdx * fromX + dsdy * fromY) * scaleU - 128.0);
    setup.dudx = static_cast<float>(dsdx * scaleU);
    setup.dudy = static_cast<float>(dsdy * scaleU);
    setup.v0 = static_cast<float>((dtdx * fromX + dtdy * fromY) * scaleV - 128.0);
    setup.dvdx = static_cast<float>(dtdx * scaleV);
    setup.dvdy = static_cast<float>(dtdy * scaleV);
    return std::isfinite(setup.u0) && std::isfinite(setup.v0);
}

} // namespace

void SCanvasTexture::Assign(int textureWidth, int textureHeight, const std::uint8_t* rgba) {
    width = textureWidth;
    height = textureHeight;
    const auto stride = static_cast<std::size_t>(Stride());
    const auto rowTexels = static_cast<std::size_t>(width);
    texels.resize(stride * static_cast<std::size_t>(height + 1));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::memcpy(&texels[y * stride], rgba + y * rowTexels * 4, rowTexels * 4);
        texels[y * stride + rowTexels] = texels[y * stride];
    }
    std::copy_n(texels.begin(), stride, texels.begin() + static_cast<std::ptrdiff_t>(stride * height));
}

bool SSpriteSetup::RowSpan(int y, int& first, int& last) const {
    std::int64_t from = left;
    std::int64_t to = right;
    for (const SSpriteEdge& edge : edges) {
        const std::int64_t rest = edge.b * y + edge.c; // a · x + rest >= 0
        if (edge.a > 0) {
            from = std::max(from, -FloorDivide(rest, edge.a));
        } else if (edge.a < 0) {
            to = std::min(to, FloorDivide(rest, -edge.a));
        } else if (rest < 0) {
            return false;
        }
    }
    first = static_cast<int>(from);
    last = static_cast<int>(to);
    return from <= to;
}

bool SetUpSprite(const SSpriteQuad& quad, const SCanvasTexture& texture, int frameWidth, int frameHeight,
                 SSpriteSetup& setup) {
    SCorner corners[4];
    if (texture.texels.empty() || !(quad.translateZ <= kNearestDepth && quad.translateZ >= kFarthestDepth) ||
        !TransformCorners(quad, frameWidth, frameHeight, corners) ||
        !ClipBox(corners, frameWidth, frameHeight, setup)) {
        return false;
    }
    const std::int64_t area = DoubleArea(corners);
    if (area == 0 || !SetUpPlanes(corners, texture, setup)) {
        return false;
    }
    const int orientation = area > 0 ? 1 : -1;
    for (int i = 0; i < 4; ++i) {
        setup.edges[i] = MakeEdge(corners[i], corners[(i + 1) % 4], orientation);
    }
    setup.color[0] = ClampedUnit(quad.red);
    setup.color[1] = ClampedUnit(quad.green);
    setup.color[2] = ClampedUnit(quad.blue);
    setup.color[3] = ClampedUnit(quad.alpha);
    setup.additive = quad.additive;
    setup.texture = &texture;
    return true;
}
