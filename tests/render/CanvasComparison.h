#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ParticleCanvas.h"
#include "image/RgbImage.h"
#include "render/FrameCanvas.h"

// How far apart two frames of the same size are.
struct SFrameDifference {
    int largest = 0;         // the largest difference of one channel
    long long differing = 0; // pixels that differ at all
    int x = 0, y = 0;        // where the largest difference is (bottom row 0)
    std::string Describe(const CRgbImage& a, const CRgbImage& b) const;
};
// Compares the pixels below and left of limit x limit (all by default).
SFrameDifference CompareFrames(const CRgbImage& a, const CRgbImage& b, int limit = 1 << 30);

// A texture for the comparisons: texels that change in every channel, alpha included, and whose
// opposite edges differ, so that wrapping shows.
struct STestTexture {
    int width = 1;
    int height = 1;
    std::vector<std::uint8_t> rgba;
};
STestTexture PatternTexture(int width, int height);

// Draws quads with one texture over a clear into a frame of width x height and reads it back;
// beforeRead runs between the drawing and the read.
CRgbImage DrawQuads(CFrameCanvas& canvas, int width, int height, const SClearColor& clear,
                    const STestTexture& texture, const std::vector<SSpriteQuad>& quads,
                    const std::function<void()>& beforeRead = {});
