#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "render/BandWorkers.h"
#include "render/FrameCanvas.h"
#include "render/SpriteSetup.h"
#include "render/SpriteSpans.h"

// Frame drawing on the CPU, following the GL canvas's rule to within two levels per channel and
// independent of any driver: the frame is RGBA bytes, bottom row first. A clear and the sprites
// are collected and done when the frame is next needed, split into bands of rows holding about
// equal shares of the work (a few bands per thread), shared out between the calling thread and
// kept workers, one per core; every band clears its rows and draws the sprites that reach them in
// order, clipped to its rows, so a pixel's sprites are blended in drawing order and the bytes do
// not depend on the number of bands. The sprites are set up first, in chunks on the same threads,
// each into its own place in drawing order. A canvas is used by one thread at a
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
    // How sprites read their textures from here on: linear filtering unless told otherwise; the
    // nearest texel only for drafts that are shown once and never kept (a preview playing at
    // reduced size).
    void SetTexelFetch(TexelFetch fetch);
    void BeginFrame(int width, int height) override;
    void Clear(const SClearColor& color) override;
    void BeginPictures() override {}
    void DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX, float moveY) override;
    void BeginParticles() override {}
    void FinishFrame() override { Flush(); }
    bool ReadPixels(CRgbImage& picture) override { return ReadPixels(picture, {}); }
    // Work on rows firstRow .. endRow − 1 of a frame read.
    using RowWork = std::function<void(int firstRow, int endRow)>;
    // ReadPixels, then afterRows over the rows read, band by band on the drawing threads: the
    // frame's drawing, reading and work on the rows read (turning them into straight alpha, say)
    // are handed to the threads once, not once each.
    bool ReadPixels(CRgbImage& picture, const RowWork& afterRows);
    // Starts drawing what was collected on the worker threads and returns at once, so the caller
    // may do other work (simulate the next frame) meanwhile; the next call on the canvas waits
    // for the drawing and lends a hand with the bands left. The collected sprites' textures and
    // the canvas stay untouched until then.
    void StartDrawing();

    // Runs work over bands of rows 0 .. rows − 1 on the drawing threads, one band each, for work on
    // a finished frame row by row.
    void InBands(int rows, const RowWork& work);

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // Clears and draws the collected sprites.
    void Flush();
    // Waits for a drawing started by StartDrawing.
    void Settle();
    void EndDrawing();
    void DrawBand(int band) const;
    // Sets the queued sprites up into pending_, in chunks on the drawing threads.
    void SetUpQueued();
    // Sets the queued sprites up, splits the frame into bands and lists each band's sprites;
    // returns the number of bands.
    int ShareOutBands();
    // The rows that split the work to be done (collected sprites' fragments, a clear) into bands
    // of about equal work: band b holds rows borders_[b] .. borders_[b + 1] − 1. Small frames make
    // one band.
    void SetBandBorders();
    std::uint8_t* Row(int y) { return frame_.data() + static_cast<std::size_t>(y) * width_ * 4; }

    // A sprite drawn and not yet set up, with the texture bound when it was drawn.
    struct SQueuedSprite {
        SSpriteQuad quad;
        const SCanvasTexture* texture;
    };

    std::unordered_map<unsigned, SCanvasTexture> textures_;
    const SCanvasTexture* bound_ = nullptr;
    unsigned nextName_ = 1;
    std::vector<SQueuedSprite> queued_;
    // The queued sprites set up, in the same order (empty ones draw nothing).
    std::vector<SSpriteSetup> pending_;
    // A clear to be done by the bands first, with its pixel.
    bool clearPending_ = false;
    std::array<std::uint8_t, 4> clearPixel_{};
    std::vector<int> borders_;
    std::vector<int> rowBands_;
    // The indices into pending_ of the sprites each band draws, in drawing order.
    std::vector<std::vector<std::uint32_t>> bandSprites_;
    std::vector<std::uint8_t> frame_;
    int width_ = 0;
    int height_ = 0;
    bool coverageAlpha_ = false;
    int threads_;
    SpanInstructions instructions_;
    TexelFetch fetch_ = TexelFetch::Linear;
    SpriteRowsFunction drawRows_;
    CBandWorkers workers_;
};
