#include "engine/EmitterMaskBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/ParticleEffect.h"

namespace {

constexpr std::uint8_t kEmitting[4] = {255, 255, 0, 255}; // opaque yellow

void Mark(SEmitterMask& mask, int column, int row) {
    const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(mask.width) +
                            static_cast<std::size_t>(column)) *
                           4;
    std::copy(kEmitting, kEmitting + 4, mask.pixels.begin() + static_cast<std::ptrdiff_t>(at));
}

// Which edges of the runs along a line are marked.
struct SRunMarks {
    bool starts;
    bool ends;

    bool Any() const { return starts || ends; }
    // Whether the edge a line crosses is marked: a start where it enters the area, else an end.
    bool Wanted(bool entering) const { return entering ? starts : ends; }
};

int PowerOfTwoAtLeast(int value) {
    int power = 2;
    while (power < value && power < (1 << 30)) {
        power *= 2;
    }
    return power;
}

} // namespace

// A source picture as the passes read it.
struct CEmitterMaskBuilder::SPicture {
    const std::uint8_t* bits;
    int width;
    int height;
    std::size_t channels;

    const std::uint8_t* Pixel(int column, int row) const {
        return bits + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(column)) *
                          channels;
    }
};

CEmitterMaskBuilder::CEmitterMaskBuilder(const SMaskKeying& keying)
    : keying_(keying), limit_(keying.tolerance * 200 / 100) {
}

bool CEmitterMaskBuilder::InArea(const std::uint8_t* pixel) const {
    const bool matches = std::abs(pixel[0] - RedOf(keying_.keyColor)) <= limit_ &&
                         std::abs(pixel[1] - GreenOf(keying_.keyColor)) <= limit_ &&
                         std::abs(pixel[2] - BlueOf(keying_.keyColor)) <= limit_;
    if (keying_.invertMask == 0) {
        return matches;
    }
    return keying_.invertMask == 1 && !matches;
}

void CEmitterMaskBuilder::Build(const CRgbImage* source, SEmitterMask& mask) const {
    mask.pixels.clear();
    mask.width = 0;
    mask.height = 0;
    if (!source || source->IsEmpty() || source->Channels() < 3) {
        return;
    }
    const SPicture picture{source->Bits(), source->Width(), source->Height(),
                           static_cast<std::size_t>(source->Channels())};
    const std::size_t pixelCount =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (source->ByteSize() < pixelCount * picture.channels) {
        return;
    }
    mask.width = picture.width;
    mask.height = picture.height;
    mask.pixels.assign(pixelCount * 4, 0);
    if (keying_.fillArea) {
        for (int row = 0; row < picture.height; ++row) {
            for (int column = 0; column < picture.width; ++column) {
                if (InArea(picture.Pixel(column, row))) {
                    Mark(mask, column, row);
                }
            }
        }
        return;
    }
    MarkRuns(picture, mask);
}

// Marks where the rows and the columns enter the area (starts) and the last pixel inside before
// they leave it (ends), as the keying asks. A run that reaches the end of its line stays open: its
// last pixel is not marked as an end. One walk in row order follows the columns too, each
// column's state kept in a row of them: walking down a column would read a picture row apart at
// every step.
void CEmitterMaskBuilder::MarkRuns(const SPicture& picture, SEmitterMask& mask) const {
    const bool all = keying_.allEdges;
    const SRunMarks rows{all || keying_.rowRunStarts, all || keying_.rowRunEnds};
    const SRunMarks columns{all || keying_.columnRunStarts, all || keying_.columnRunEnds};
    if (!rows.Any() && !columns.Any()) {
        return;
    }
    std::vector<std::uint8_t> columnInside(static_cast<std::size_t>(picture.width), 0);
    for (int row = 0; row < picture.height; ++row) {
        bool rowInside = false;
        for (int column = 0; column < picture.width; ++column) {
            const bool in = InArea(picture.Pixel(column, row));
            if (in != rowInside) {
                rowInside = in;
                if (rows.Wanted(in)) {
                    Mark(mask, in ? column : column - 1, row);
                }
            }
            std::uint8_t& columnState = columnInside[static_cast<std::size_t>(column)];
            if (in != (columnState != 0)) {
                columnState = in ? 1 : 0;
                if (columns.Wanted(in)) {
                    Mark(mask, column, in ? row : row - 1);
                }
            }
        }
    }
}

void CEmitterMaskBuilder::CopyForDisplay(const CRgbImage* source, CRgbImage& display) {
    if (!source || source->IsEmpty()) {
        display.Free();
        return;
    }
    display.Copy(*source);
    if (!display.HasAlpha()) {
        display.AddAlpha();
    }
    const int width = display.Width();
    const int height = display.Height();
    display.ExpandCanvas(0, 0, height % 2, PowerOfTwoAtLeast(width) - width, 0, 0, 0);
}
