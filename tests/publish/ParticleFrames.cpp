/*
 * Draws the test frames the header describes. ParticleFrame fills the background, unless the frame
 * is transparent, then blends each of the three kDiscs over it with DrawDisc, shifted by the frame
 * index. WriteParticleFrames drives a sink through Open, one Write per frame and Finish.
 * TopRowFirst flips a copy of a frame for comparing with decoded pictures.
 */
#include "publish/ParticleFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct SDisc {
    float x, y, radius;
    std::uint8_t red, green, blue;
};

// Positions and radii are fractions of the frame, so the same discs fit any size.
constexpr SDisc kDiscs[] = {
    {0.25f, 0.30f, 0.18f, 255, 180, 60},
    {0.60f, 0.55f, 0.22f, 80, 160, 255},
    {0.40f, 0.75f, 0.12f, 255, 90, 200},
};

// The centre drifts 2% of the width and 1% of the height per frame, and the radius scales with the
// shorter side. For example, disc 0 at 48 x 32, frame 0 has its centre at (12, 9.6) and radius
// 0.18 x 32 = 5.76.
void DrawDisc(CRgbImage& frame, const SDisc& disc, int index) {
    const int width = frame.Width(), height = frame.Height();
    const float centreX = (disc.x + 0.02f * index) * width, centreY = (disc.y + 0.01f * index) * height;
    const float radius = disc.radius * std::min(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float distance = std::hypot(x - centreX, y - centreY);
            // The edge fades over three pixels: full cover three pixels inside the radius, none at
            // or beyond it.
            const float cover = std::clamp((radius - distance) / 3.0f, 0.0f, 1.0f);
            if (cover <= 0) {
                continue;
            }
            std::uint8_t* pixel = frame.Bits() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Falls from 1 at the centre to 0.5 at the edge.
            const float brightness = 1.0f - 0.5f * distance / radius; // brighter in the middle
            const std::uint8_t color[] = {disc.red, disc.green, disc.blue};
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<std::uint8_t>(pixel[c] * (1 - cover) + color[c] * brightness * cover);
            }
            // Alpha takes the larger of the old and the new cover, so overlapping discs never
            // lower it.
            pixel[3] = std::max(pixel[3], static_cast<std::uint8_t>(255 * cover));
        }
    }
}

} // namespace

// Transparent frames skip the background, so outside the discs pixels stay as Create left them.
CRgbImage ParticleFrame(int width, int height, int index, bool transparent) {
    CRgbImage frame;
    frame.Create(width, height, true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = frame.Bits() + (static_cast<std::size_t>(y) * width + x) * 4;
            if (transparent) {
                continue;
            }
            // A gradient with red from 10 to 39 across and green from 12 to 31 down. At width 48
            // and x = 47, 30 x 47 / 48 is 29 in integer division, giving red 39.
            pixel[0] = static_cast<std::uint8_t>(10 + 30 * x / width);
            pixel[1] = static_cast<std::uint8_t>(12 + 20 * y / height);
            pixel[2] = 40;
            pixel[3] = 255;
        }
    }
    for (const SDisc& disc : kDiscs) {
        DrawDisc(frame, disc, index);
    }
    return frame;
}

SIoResult WriteParticleFrames(CFrameSink& sink, int width, int height, int frames, bool transparent) {
    SIoResult written = sink.Open();
    // The loop stops at the first failing Write, and Finish is called only if Open and every Write
    // succeeded.
    for (int i = 0; written && i < frames; ++i) {
        written = sink.Write(i, ParticleFrame(width, height, i, transparent));
    }
    return written ? sink.Finish() : written;
}

// Works on a copy, so the caller's frame keeps its bottom-up order.
std::vector<std::uint8_t> TopRowFirst(const CRgbImage& rgbaBottomUp) {
    CRgbImage topDown;
    topDown.Copy(rgbaBottomUp);
    topDown.FlipRows();
    return {topDown.Bits(), topDown.Bits() + topDown.ByteSize()};
}
