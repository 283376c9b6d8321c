#pragma once

#include <cstdint>

#include "image/RgbImage.h"

struct SEmitterMask;

// The keying settings of an effect that decide which pixels of a source picture emit.
struct SMaskKeying {
    ColorRef keyColor = MakeColorRef(255, 255, 255);
    int tolerance = 5; // percent
    int invertMask = 0;
    bool rowRunStarts = false;
    bool rowRunEnds = false;
    bool columnRunStarts = false;
    bool columnRunEnds = false;
    bool fillArea = false;
    bool allEdges = true;
};

// Builds an emitter mask from a source picture by color keying: the pixels within the tolerance
// of the key color (or outside it, when inverted) form the area; the whole area emits, or only
// the starts and ends of its runs along rows and columns (all four: its outline).
class CEmitterMaskBuilder {
public:
    explicit CEmitterMaskBuilder(const SMaskKeying& keying);

    // Rebuilds the mask at the source's size; a missing source, or one without pixels, gives an
    // empty mask. The mask buffer's memory is reused.
    void Build(const CRgbImage* source, SEmitterMask& mask) const;
    // Whether one source pixel (its first three bytes) belongs to the area.
    bool InArea(const std::uint8_t* pixel) const;

    // The copy of a mask source that the preview shows: RGBA (the source opaque), widened on the
    // right to a power of two (at least 2) and, at the end of its rows, to an even height with
    // transparent pixels. A missing source empties the copy.
    static void CopyForDisplay(const CRgbImage* source, CRgbImage& display);

private:
    struct SPicture;
    void MarkRuns(const SPicture& picture, SEmitterMask& mask) const;

    SMaskKeying keying_;
    int limit_;
};
