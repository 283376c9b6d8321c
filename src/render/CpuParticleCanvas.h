#pragma once

#include <unordered_map>
#include <vector>

#include "render/FrameCanvas.h"
#include "render/SpriteSetup.h"
#include "render/SpriteSpans.h"

// Frame drawing on the CPU, following the GL canvas's rule to within two levels per channel and
// independent of any driver: the frame is RGBA bytes, bottom row first. Sprites are collected and
// drawn when the frame is next needed, by two threads that each take a band of rows holding about
// half the fragments; a pixel's sprites are blended in drawing order whichever thread draws it.
class CCpuParticleCanvas : public CFrameCanvas {
public:
    // The largest texture side accepted, that of the GL driver this canvas stands in for.
    static constexpr int kLargestTextureSide = 16384;

    explicit CCpuParticleCanvas(int threads = 2, SpanInstructions instructions = FastestSpanInstructions());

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

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // Draws the collected sprites.
    void Flush();
    void DrawBand(int firstRow, int endRow) const;
    // The row that splits the collected sprites' fragments about in half.
    int BalancedSplitRow() const;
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
};
