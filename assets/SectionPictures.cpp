#include "SectionPictures.h"

#include "FlatPainter.h"
#include "engine/EmitterMaskBuilder.h"
#include "engine/ParticleEffect.h"

namespace {

// Drawn small and shown doubled, so the one-pixel edges the mask selects read clearly on a button.
constexpr int kSide = 20;
constexpr int kZoom = 2;
const ColorRef kPaper = MakeColorRef(255, 255, 255);
const ColorRef kShape = MakeColorRef(150, 180, 215);
const ColorRef kEmitting = MakeColorRef(200, 20, 20);

struct SSection {
    const char* fileName;
    void (*select)(SMaskKeying& keying);
};

const SSection kSections[] = {
    {"RowStarts.png", [](SMaskKeying& k) { k.rowRunStarts = true; }},
    {"RowEnds.png", [](SMaskKeying& k) { k.rowRunEnds = true; }},
    {"ColumnStarts.png", [](SMaskKeying& k) { k.columnRunStarts = true; }},
    {"ColumnEnds.png", [](SMaskKeying& k) { k.columnRunEnds = true; }},
    {"Outline.png", [](SMaskKeying& k) { k.allEdges = true; }},
    {"FilledArea.png", [](SMaskKeying& k) { k.fillArea = true; }},
};

CRgbImage Doubled(const CRgbImage& small) {
    const std::uint8_t* source = small.Bits();
    return PaintPicture(kSide * kZoom, kSide * kZoom, [source](CFlatPainter& painter) {
        for (int y = 0; y < kSide * kZoom; ++y) {
            for (int x = 0; x < kSide * kZoom; ++x) {
                const std::uint8_t* pixel =
                    source + (static_cast<std::size_t>(y / kZoom) * kSide + x / kZoom) * 3;
                painter.SetPixel(x, y, MakeColorRef(pixel[0], pixel[1], pixel[2]));
            }
        }
    });
}

CRgbImage PaintSection(const SSection& section) {
    CRgbImage picture = PaintPicture(kSide, kSide, [](CFlatPainter& painter) {
        painter.Fill(kPaper);
        painter.FillDisc({kSide / 2.0f, kSide / 2.0f}, 7.5f, kShape);
    });
    picture.FlipRows();
    SMaskKeying keying;
    keying.keyColor = kShape;
    keying.tolerance = 1;
    keying.allEdges = false;
    section.select(keying);
    SEmitterMask mask;
    CEmitterMaskBuilder(keying).Build(&picture, mask);
    CFlatPainter painter(picture);
    for (int row = 0; row < mask.height; ++row) {
        for (int column = 0; column < mask.width; ++column) {
            if (mask.pixels[(static_cast<std::size_t>(row) * mask.width + column) * 4 + 3] != 0) {
                painter.SetPixel(column, row, kEmitting);
            }
        }
    }
    picture.FlipRows();
    return Doubled(picture);
}

} // namespace

std::vector<SSectionPicture> PaintSectionPictures() {
    std::vector<SSectionPicture> pictures;
    for (const SSection& section : kSections) {
        pictures.push_back({section.fileName, PaintSection(section)});
    }
    return pictures;
}
