#include "engine/EmitterMaskBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/ParticleEffect.h"

namespace {

constexpr std::uint8_t kEmitting[4] = {255, 255, 0, 255}; // opaque yellow

void Mark(SEmitterMask& mask, int column, int row) {
    const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(mask.width) +
                            static_cast<std::size_t>(column)) *
                           4;
    std::copy(kEmitting, kEmitting + 4, mask.pixels.begin() + static_cast<std::ptrdiff_t>(at));
}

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

void CEmitterMaskBuilder::MarkRuns(const SPicture& picture, SEmitterMask& mask) const {
    const bool all = keying_.allEdges;
    const bool rowStarts = all || keying_.rowRunStarts;
    const bool rowEnds = all || keying_.rowRunEnds;
    const bool columnStarts = all || keying_.columnRunStarts;
    const bool columnEnds = all || keying_.columnRunEnds;
    if (rowStarts || rowEnds) {
        MarkLineRuns(picture, mask, true, rowStarts, rowEnds);
    }
    if (columnStarts || columnEnds) {
        MarkLineRuns(picture, mask, false, columnStarts, columnEnds);
    }
}

// Walks every row (or every column) from its start. A run that reaches the end of its line stays
// open: its last pixel is not marked as an end.
void CEmitterMaskBuilder::MarkLineRuns(const SPicture& picture, SEmitterMask& mask, bool byRows, bool starts,
                                       bool ends) const {
    const int lines = byRows ? picture.height : picture.width;
    const int length = byRows ? picture.width : picture.height;
    // (column, row) of a step along a line
    const auto cell = [byRows](int line, int step) {
        return byRows ? std::pair{step, line} : std::pair{line, step};
    };
    for (int line = 0; line < lines; ++line) {
        bool inside = false;
        for (int step = 0; step < length; ++step) {
            const auto [column, row] = cell(line, step);
            const bool in = InArea(picture.Pixel(column, row));
            if (in && !inside) {
                if (starts) {
                    Mark(mask, column, row);
                }
                inside = true;
            } else if (!in && inside) {
                if (ends) {
                    const auto [endColumn, endRow] = cell(line, step - 1);
                    Mark(mask, endColumn, endRow);
                }
                inside = false;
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
