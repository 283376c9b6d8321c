#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "render/BandWorkers.h"
#include "render/FrameCanvas.h"
#include "render/SpriteSetup.h"
#include "render/SpriteSpans.h"

// Frame drawing on the CPU, following the GL canvas's rule to within two levels per channel and
// independent of any driver: the frame is RGBA bytes, bottom row first. Sprites are collected and
// drawn when the frame is next needed, split into bands of rows holding about equal shares of the
// fragments, shared out between the calling thread and kept workers, one per core; every band
// draws every sprite in order, clipped to its rows, so a pixel's sprites are blended in drawing
// order and the bytes do not depend on the number of bands. A canvas is used by one thread at a
// time, which need not be the one that made it.
class CCpuParticleCanvas : public CFrameCanvas {
public:
    // The largest texture side accepted, that of the GL driver this canvas stands in for.
    static constexpr int kLargestTextureSide = 16384;

    // The most threads a frame is drawn by unless told otherwise: one per core.
    static int CoreCount();

    // threads: the most bands a frame is split into (1 draws on the calling thread alone).
    explicit CCpuParticleCanvas(int threads = CoreCount(),
                                SpanInstructions instructions = FastestSpanInstructions());

    // A texture of another size than 1 ..kLargestTextureSide on each side, or without texels, is
    // not kept: sprites drawn with it draw nothing.
    void UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) override;
    void BindTexture(unsigned name) override;
    void DrawSprite(const SSpriteQuad& quad) override;

    void CreateTextures(int count, std::vector<unsigned>& names) override;
    void DeleteTextures(std::vector<unsigned>& names) override;
    void SetCoverageAlpha(bool coverage) override;
    void BeginFrame(int width, int height) override;
    void Clear(const SClearColour& colour) override;
    void BeginPictures() override {}
    void DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX, float moveY) override;
    void BeginParticles() override {}
    void FinishFrame() override { Flush(); }
    bool ReadPixels(CRgbImage& picture) override;

    // Runs work over bands of rows 0 .. rows − 1 on the drawing threads, one band each, for work on
    // a finished frame row by row (turning it into straight alpha, say).
    void InBands(int rows, const std::function<void(int firstRow, int endRow)>& work);

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // Draws the collected sprites.
    void Flush();
    void DrawBand(int firstRow, int endRow) const;
    // The rows that split the collected sprites' fragments into bands of about equal work: band b
    // holds rows borders[b] .. borders[b + 1] − 1. Small frames make one band.
    std::vector<int> BandBorders() const;
    std::uint8_t* Row(int y) { return frame_.data() + static_cast<std::size_t>(y) * width_ * 4; }

    std::unordered_map<unsigned, SCanvasTexture> textures_;
    const SCanvasTexture* bound_ = nullptr;
    unsigned nextName_ = 1;
    std::vector<SSpriteSetup> pending_;
    std::vector<std::uint8_t> frame_;
    int width_ = 0;
    int height_ = 0;
    bool coverageAlpha_ = false;
    int threads_;
    SpriteSpanFunction drawSpan_;
    CBandWorkers workers_;
};
