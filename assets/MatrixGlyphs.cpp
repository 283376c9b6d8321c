#include "MatrixGlyphs.h"

#include "SeededRandom.h"
#include "ShapePainter.h"

#include <algorithm>

namespace {

constexpr int kGridColumns = 3;
constexpr int kGridRows = 4;
constexpr int kPictureSize = 64;
constexpr int kSymbolsPerColumn = 4;
constexpr float kCellHeight = static_cast<float>(kPictureSize) / kSymbolsPerColumn;
constexpr float kColumnPitch = 6.0f; // pixels between grid columns
constexpr float kRowPitch = 4.0f;    // pixels between grid rows

int GridColumn(int point) {
    return point % kGridColumns;
}
int GridRow(int point) {
    return point / kGridColumns;
}

// A random step to one of the (up to eight) neighbouring grid points.
int Neighbour(int point, CSeededRandom& random) {
    while (true) {
        const int column = GridColumn(point) + random.Below(3) - 1;
        const int row = GridRow(point) + random.Below(3) - 1;
        const int next = row * kGridColumns + column;
        if (column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows && next != point) {
            return next;
        }
    }
}

// A pen stroke wandering from point to neighbouring point, so the strokes join up the way the
// strokes of a written character do.
void AddWalk(Glyph& glyph, int steps, CSeededRandom& random) {
    int point = random.Below(kGridColumns * kGridRows);
    for (int step = 0; step < steps; ++step) {
        const int next = Neighbour(point, random);
        const std::pair<int, int> stroke{std::min(point, next), std::max(point, next)};
        if (std::find(glyph.strokes.begin(), glyph.strokes.end(), stroke) == glyph.strokes.end()) {
            glyph.strokes.push_back(stroke);
        }
        point = next;
    }
}

// Whether the strokes span the grid's width and most of its height without crowding it, so that
// every symbol reads as one.
bool FillsCell(const Glyph& glyph) {
    int left = kGridColumns, right = -1, top = kGridRows, bottom = -1;
    for (const auto& [from, to] : glyph.strokes) {
        for (const int point : {from, to}) {
            left = std::min(left, GridColumn(point));
            right = std::max(right, GridColumn(point));
            top = std::min(top, GridRow(point));
            bottom = std::max(bottom, GridRow(point));
        }
    }
    return right - left == kGridColumns - 1 && bottom - top >= kGridRows - 2 && glyph.strokes.size() >= 3 &&
           glyph.strokes.size() <= 5;
}

Glyph MakeGlyph(CSeededRandom& random) {
    Glyph glyph;
    AddWalk(glyph, 4 + random.Below(3), random);
    if (random.Below(2) == 0) {
        AddWalk(glyph, 1 + random.Below(2), random);
    }
    std::sort(glyph.strokes.begin(), glyph.strokes.end());
    glyph.brightness = random.Range(0.55f, 1.0f);
    return glyph;
}

PointF GridPoint(int point, float cellCentreY) {
    const float pixelX = kPictureSize / 2.0f + static_cast<float>(GridColumn(point) - 1) * kColumnPitch;
    const float pixelY = cellCentreY + (static_cast<float>(GridRow(point)) - 1.5f) * kRowPitch;
    return {pixelX / (kPictureSize / 2.0f) - 1.0f, pixelY / (kPictureSize / 2.0f) - 1.0f};
}

void PaintGlyph(CShapePainter& painter, const Glyph& glyph, float cellCentreY) {
    const float pixel = painter.PixelSize();
    const GlowStyle style{0.6f * pixel, 0.8f * pixel, glyph.brightness, 1.6f * pixel,
                          0.3f * glyph.brightness};
    for (const auto& [from, to] : glyph.strokes) {
        painter.AddGlowPath({GridPoint(from, cellCentreY), GridPoint(to, cellCentreY)}, style);
    }
}

} // namespace

std::vector<Glyph> MakeGlyphs(int count, std::uint32_t seed) {
    CSeededRandom random(seed);
    std::vector<Glyph> glyphs;
    while (static_cast<int>(glyphs.size()) < count) {
        Glyph candidate = MakeGlyph(random);
        if (!FillsCell(candidate)) {
            continue;
        }
        const bool seen = std::any_of(glyphs.begin(), glyphs.end(),
                                      [&](const Glyph& other) { return other.strokes == candidate.strokes; });
        if (!seen) {
            glyphs.push_back(std::move(candidate));
        }
    }
    return glyphs;
}

CGreyCanvas PaintGlyphColumn(const std::vector<Glyph>& glyphs, int step) {
    return PaintTexture(kPictureSize, kPictureSize, 1.0f, 1, [&](CShapePainter& painter) {
        const int count = static_cast<int>(glyphs.size());
        for (int cell = 0; cell < kSymbolsPerColumn; ++cell) {
            const int index = ((cell - step) % count + count) % count;
            const float cellCentreY = (static_cast<float>(cell) + 0.5f) * kCellHeight;
            PaintGlyph(painter, glyphs[static_cast<std::size_t>(index)], cellCentreY);
        }
        painter.Transform([](float value) { return Clamp01(value); });
    });
}
