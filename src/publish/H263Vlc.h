#pragma once

#include "swf/SwfBitWriter.h"

#include <cstdint>

// The variable-length codes of ITU-T H.263 that a baseline encoder needs, and the writers of the
// syntax elements built from them.
struct SVlcCode {
    std::uint16_t code = 0;
    std::uint8_t length = 0; // 0: no code
};

namespace H263Vlc {

// Macroblock type 3 (intra) with its chroma pattern, in an I-picture.
SVlcCode IntraMcbpc(int cbpc);
// Macroblock type 0 (inter) or 3 (intra) with its chroma pattern, in a P-picture.
SVlcCode InterMcbpc(int macroblockType, int cbpc);
// The luma pattern as coded (intra: as is; inter: inverted by the caller).
SVlcCode Cbpy(int codedPattern);
// Magnitude index 0..32 of a motion vector difference, without its sign bit.
SVlcCode Mvd(int index);
// Transform coefficient event (last, run, |level|) without its sign bit; length 0 when the table
// has no code for it and the escape must be used.
SVlcCode Tcoef(bool last, int run, int magnitude);
constexpr SVlcCode kTcoefEscape{0x3, 7};

// Every entry of the TCOEF table: the caller gets last, run, |level| and the code of each.
struct STcoefEntry {
    bool last;
    int run;
    int magnitude;
    SVlcCode code;
};
int TcoefEntryCount();
STcoefEntry TcoefEntry(int index);

// Writes the events of one block of 64 levels (row-major) in zigzag scan order, from scan
// position first (1 for intra blocks, whose DC is written separately; 0 for inter blocks).
// Writes nothing for a block without non-zero levels there.
void WriteBlockEvents(CSwfBitWriter& bits, const std::int16_t* levels, int first);
// Writes one event with its table code and sign, or with the escape of format version 1.
void WriteEvent(CSwfBitWriter& bits, bool last, int run, int level);
// Writes one component of a motion vector difference; vector and predictor in half pixels.
void WriteMotionVectorDifference(CSwfBitWriter& bits, int vector, int predictor);

} // namespace H263Vlc
