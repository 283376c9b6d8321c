#pragma once

#include "image/RgbImage.h"
#include "publish/FrameSink.h"

#include <cstdint>
#include <vector>

// Frames like a published effect's, for the GIF and movie writer tests: a few colored discs with
// soft edges drifting over a dark shaded background, or over nothing (alpha 0) when transparent.
// RGBA, bottom row first, as the renderer hands frames to a sink.
CRgbImage ParticleFrame(int width, int height, int index, bool transparent);
// Opens the sink, writes frames 0 .. frames − 1 of that size and finishes it; the failure of the
// first step that fails.
SIoResult WriteParticleFrames(CFrameSink& sink, int width, int height, int frames, bool transparent);
// The frame's pixels with the top row first, as a decoder gives them back.
std::vector<std::uint8_t> TopRowFirst(const CRgbImage& rgbaBottomUp);
