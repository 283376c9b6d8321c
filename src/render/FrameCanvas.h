#pragma once

#include <cstdint>
#include <vector>

#include "engine/ParticleCanvas.h"

class CRgbImage;

// Pixel rows to draw: width x height pixels of a picture whose rows hold rowLength pixels, bottom
// row first.
struct SPixelRect {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int rowLength = 0;
    int channels = 4;
};

// A clear color, each channel 0..1.
struct SClearColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

// Everything a frame of a publish run draws, on top of the particles: the frame itself, its clear,
// pictures drawn pixel by pixel and the read-back. One frame goes BeginFrame, Clear, BeginPictures,
// DrawPixels..., BeginParticles, DrawSprite..., ReadPixels. The coordinate system is the one
// particles expect: view pixels, the origin at the frame centre, y up.
class CFrameCanvas : public CParticleCanvas {
public:
    // Replaces names by count fresh texture names.
    virtual void CreateTextures(int count, std::vector<unsigned>& names) = 0;
    virtual void DeleteTextures(std::vector<unsigned>& names) = 0;

    // Whether the alpha channel gathers coverage rather than being blended like a color: a sprite
    // that blends normally, and a picture, turn alpha A into 1 − (1 − a)(1 − A); an additive sprite
    // adds its light and leaves alpha as it is. Over a transparent clear the frame is then the
    // premultiplied picture of the particles. Off (the default), the classic read-back.
    virtual void SetCoverageAlpha(bool coverage) = 0;

    virtual void BeginFrame(int width, int height) = 0;
    virtual void Clear(const SClearColor& color) = 0;
    // Pictures blend over the frame by their alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    virtual void BeginPictures() = 0;
    // Draws pixels with their lower-left corner at (moveX, moveY) from the frame centre, each pixel
    // zoomX x zoomY frame pixels.
    virtual void DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX, float moveY) = 0;
    // Textured sprites follow, additive unless a sprite says otherwise.
    virtual void BeginParticles() = 0;
    // Carries out everything drawn so far (drawing may be deferred or asynchronous).
    virtual void FinishFrame() = 0;
    // The frame so far: RGBA, bottom row first, no row padding; picture has the frame's size.
    virtual bool ReadPixels(CRgbImage& picture) = 0;
};
