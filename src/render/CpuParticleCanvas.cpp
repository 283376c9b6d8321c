#include "render/CpuParticleCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Prefetch.h"
#include "image/PictureLimits.h"
#include "image/RgbImage.h"
#include "render/PixelArithmetic.h"

namespace {

// The fewest fragments worth a band of their own: fewer cost less to draw than to hand over.
constexpr std::int64_t kFragmentsWorthABand = 10000;
// Bands per drawing thread: more bands than threads, so that a thread held up (its core lent to
// other work, or the caller busy elsewhere) leaves its share to whoever is free.
constexpr int kBandsPerThread = 4;
// Clearing a pixel costs about as much as drawing this many fragments over it.
constexpr int kClearedPixelsPerFragment = 8;
// Sprites set up together on one thread: fewer cost less to set up than to hand over.
constexpr std::size_t kSpritesPerChunk = 2048;
// How many sprites ahead a band asks for a sprite's set-up.
constexpr std::size_t kPrefetchDistance = 8;

std::uint8_t ClearByte(float value) {
    return static_cast<std::uint8_t>(
        std::lrint(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f) * 255.0f));
}

// The frame pixels a picture covers along one axis and the picture pixel each shows: the picture
// spans [start, start + count × zoom) with pixel centres sampled, snapped to 1/256 pixel as sprites
// are; a sample on the lower edge is covered, one on the upper edge is not.
std::vector<int> SourceIndices(float start, float zoom, int count, int frameSize, int& first) {
    std::vector<int> indices;
    const float end = start + static_cast<float>(count) * zoom;
    const double low = std::lrint((start - 0.5f) * 256.0f) / 256.0;
    const double high = std::lrint((end - 0.5f) * 256.0f) / 256.0;
    first = static_cast<int>(std::max(std::ceil(low), 0.0));
    const int last = static_cast<int>(std::min(std::ceil(high) - 1.0, static_cast<double>(frameSize - 1)));
    // The driver draws the picture as a texture over the span: the texture coordinate is
    // interpolated across it, then scaled to the picture's pixels.
    const float step = 1.0f / (end - start);
    for (int i = first; i <= last; ++i) {
        const float coordinate = (static_cast<float>(i) + 0.5f - start) * step;
        indices.push_back(
            std::clamp(static_cast<int>(std::floor(coordinate * static_cast<float>(count))), 0, count - 1));
    }
    return indices;
}

bool DrawablePicture(const SPixelRect& pixels, float zoomX, float zoomY, float moveX, float moveY) {
    constexpr float kFarthest = 1 << 20;
    return pixels.bits && pixels.width > 0 && pixels.height > 0 && pixels.rowLength >= pixels.width &&
           (pixels.channels == 3 || pixels.channels == 4) && zoomX > 0.0f && zoomY > 0.0f &&
           std::fabs(moveX) < kFarthest && std::fabs(moveY) < kFarthest && zoomX < kFarthest &&
           zoomY < kFarthest;
}

} // namespace

int CCpuParticleCanvas::CoreCount() {
    return CBandWorkers::CoreCount();
}

CCpuParticleCanvas::CCpuParticleCanvas(int threads, SpanInstructions instructions)
    : threads_(std::clamp(threads, 1, CBandWorkers::kMostThreads)), instructions_(instructions),
      drawRows_(SpriteRowsFor(instructions)) {
}

void CCpuParticleCanvas::UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) {
    Flush(); // collected sprites may use the texture being replaced
    textures_.erase(name);
    bound_ = nullptr;
    if (!rgba || width < 1 || height < 1 || width > kLargestTextureSide || height > kLargestTextureSide ||
        !IsAcceptedPictureSize(width, height, 1)) {
        return;
    }
    textures_[name].Assign(width, height, rgba);
}

void CCpuParticleCanvas::BindTexture(unsigned name) {
    const auto found = textures_.find(name);
    bound_ = found == textures_.end() ? nullptr : &found->second;
}

// Set up later, on every drawing thread (SetUpQueued).
void CCpuParticleCanvas::DrawSprite(const SSpriteQuad& quad) {
    Settle();
    if (bound_) {
        queued_.push_back({quad, bound_});
    }
}

void CCpuParticleCanvas::CreateTextures(int count, std::vector<unsigned>& names) {
    names.clear();
    for (int i = 0; i < count; ++i) {
        names.push_back(nextName_++);
    }
}

void CCpuParticleCanvas::DeleteTextures(std::vector<unsigned>& names) {
    Flush();
    for (const unsigned name : names) {
        textures_.erase(name);
    }
    bound_ = nullptr;
    names.clear();
}

void CCpuParticleCanvas::SetCoverageAlpha(bool coverage) {
    Flush(); // collected sprites keep the rule they were drawn with
    coverageAlpha_ = coverage;
}

void CCpuParticleCanvas::SetTexelFetch(TexelFetch fetch) {
    if (fetch == fetch_) {
        return;
    }
    Flush(); // collected sprites keep the fetch they were drawn with
    fetch_ = fetch;
    drawRows_ = SpriteRowsFor(instructions_, fetch);
}

void CCpuParticleCanvas::BeginFrame(int width, int height) {
    Settle();
    queued_.clear();
    Flush(); // a clear still to be done applies to the frame as it was
    if (width < 1 || height < 1 || !IsAcceptedPictureSize(width, height, 1)) {
        width = height = 0;
    }
    width_ = width;
    height_ = height;
    frame_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

// Done by the bands, each clearing its own rows before drawing on them.
void CCpuParticleCanvas::Clear(const SClearColor& color) {
    Settle();
    queued_.clear(); // drawn over by the clear
    clearPixel_ = {ClearByte(color.red), ClearByte(color.green), ClearByte(color.blue),
                   ClearByte(color.alpha)};
    clearPending_ = !frame_.empty();
}

void CCpuParticleCanvas::DrawPixels(const SPixelRect& pixels, float zoomX, float zoomY, float moveX,
                                    float moveY) {
    Flush();
    if (!DrawablePicture(pixels, zoomX, zoomY, moveX, moveY) || frame_.empty()) {
        return;
    }
    // The raster position starts at the frame centre and is moved from there.
    int firstColumn = 0, firstRow = 0;
    const std::vector<int> columns =
        SourceIndices(static_cast<float>(width_) / 2.0f + moveX, zoomX, pixels.width, width_, firstColumn);
    const std::vector<int> rows =
        SourceIndices(static_cast<float>(height_) / 2.0f + moveY, zoomY, pixels.height, height_, firstRow);
    const std::size_t sourceRowBytes = static_cast<std::size_t>(pixels.rowLength) * pixels.channels;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const std::uint8_t* sourceRow = pixels.bits + static_cast<std::size_t>(rows[j]) * sourceRowBytes;
        std::uint8_t* row = Row(firstRow + static_cast<int>(j));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::uint8_t* texel = sourceRow + static_cast<std::size_t>(columns[i]) * pixels.channels;
            const int source[4] = {texel[0], texel[1], texel[2], pixels.channels == 4 ? texel[3] : 255};
            BlendNormal(row + (static_cast<std::size_t>(firstColumn) + i) * 4, source,
                        AlphaChannelWeight(source[3], false, coverageAlpha_));
        }
    }
}

bool CCpuParticleCanvas::ReadPixels(CRgbImage& picture, const RowWork& afterRows) {
    if (picture.Width() != width_ || picture.Height() != height_ || picture.Channels() != 4) {
        Flush();
        return false;
    }
    Settle();
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    const auto readRows = [this, &picture, &afterRows, rowBytes](int firstRow, int endRow) {
        std::memcpy(picture.Bits() + rowBytes * static_cast<std::size_t>(firstRow), Row(firstRow),
                    rowBytes * static_cast<std::size_t>(endRow - firstRow));
        if (afterRows) {
            afterRows(firstRow, endRow);
        }
    };
    if (queued_.empty() && !clearPending_) {
        if (afterRows) {
            InBands(height_, readRows);
        } else {
            readRows(0, height_);
        }
        return true;
    }
    // Each band is read as soon as it is drawn, on the thread that drew it.
    const int bands = ShareOutBands();
    workers_.Run(bands, threads_ - 1, [this, &readRows](int band) {
        DrawBand(band);
        readRows(borders_[static_cast<std::size_t>(band)], borders_[static_cast<std::size_t>(band) + 1]);
    });
    EndDrawing();
    return true;
}

void CCpuParticleCanvas::Flush() {
    StartDrawing();
    Settle(); // the caller takes the bands no worker took
}

void CCpuParticleCanvas::StartDrawing() {
    Settle();
    if (queued_.empty() && !clearPending_) {
        return;
    }
    const int bands = ShareOutBands();
    workers_.Start(bands, threads_ - 1, [this](int band) { DrawBand(band); });
}

void CCpuParticleCanvas::Settle() {
    if (workers_.IsBusy()) {
        workers_.Finish();
        EndDrawing();
    }
}

void CCpuParticleCanvas::EndDrawing() {
    queued_.clear();
    clearPending_ = false;
}

void CCpuParticleCanvas::InBands(int rows, const RowWork& work) {
    Settle();
    const int bands = std::clamp(rows, 1, threads_);
    workers_.Run(bands, threads_ - 1, [rows, bands, &work](int band) {
        work(static_cast<int>(static_cast<std::int64_t>(rows) * band / bands),
             static_cast<int>(static_cast<std::int64_t>(rows) * (band + 1) / bands));
    });
}

void CCpuParticleCanvas::DrawBand(int band) const {
    const int firstRow = borders_[static_cast<std::size_t>(band)];
    const int endRow = borders_[static_cast<std::size_t>(band) + 1];
    auto* frame = const_cast<std::uint8_t*>(frame_.data());
    if (clearPending_ && firstRow < endRow) {
        // The band's first row pixel by pixel, the others copied from it whole.
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
        std::uint8_t* first = frame + static_cast<std::size_t>(firstRow) * rowBytes;
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            std::memcpy(first + x, clearPixel_.data(), 4);
        }
        for (int y = firstRow + 1; y < endRow; ++y) {
            std::memcpy(frame + static_cast<std::size_t>(y) * rowBytes, first, rowBytes);
        }
    }
    const std::vector<std::uint32_t>& sprites = bandSprites_[static_cast<std::size_t>(band)];
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // A band lists a scattered few of the sprites: their set-ups are asked for ahead, as the
        // processor does not guess where the next one lies.
        if (i + kPrefetchDistance < sprites.size()) {
            PrefetchObject(&pending_[sprites[i + kPrefetchDistance]], sizeof(SSpriteSetup));
        }
        const SSpriteSetup& sprite = pending_[sprites[i]];
        drawRows_(frame, width_, std::max(sprite.bottom, firstRow), std::min(sprite.top + 1, endRow), sprite);
    }
}

void CCpuParticleCanvas::SetUpQueued() {
    pending_.resize(queued_.size());
    const auto chunkCount = static_cast<int>(std::clamp<std::size_t>(
        queued_.size() / kSpritesPerChunk, 1, static_cast<std::size_t>(threads_) * kBandsPerThread));
    workers_.Run(chunkCount, threads_ - 1, [this, chunkCount](int chunk) {
        const std::size_t first =
            queued_.size() * static_cast<std::size_t>(chunk) / static_cast<std::size_t>(chunkCount);
        const std::size_t end =
            queued_.size() * static_cast<std::size_t>(chunk + 1) / static_cast<std::size_t>(chunkCount);
        for (std::size_t i = first; i < end; ++i) {
            SSpriteSetup& setup = pending_[i];
            setup = SSpriteSetup{};
            // A sprite whose most opaque texel still modulates to alpha 0 leaves every pixel as it was.
            if (!SetUpSprite(queued_[i].quad, *queued_[i].texture, width_, height_, setup) ||
                Modulate(255, setup.color[3]) == 0) {
                setup.MarkEmpty();
            }
            setup.coverageAlpha = coverageAlpha_;
        }
    });
}

int CCpuParticleCanvas::ShareOutBands() {
    SetUpQueued();
    SetBandBorders();
    const std::size_t bands = borders_.size() - 1;
    // The band of each row, then each sprite listed in the bands its rows fall in, in order.
    rowBands_.resize(static_cast<std::size_t>(height_));
    for (std::size_t band = 0; band < bands; ++band) {
        std::fill(rowBands_.begin() + borders_[band], rowBands_.begin() + borders_[band + 1],
                  static_cast<int>(band));
    }
    bandSprites_.resize(bands);
    for (std::vector<std::uint32_t>& list : bandSprites_) {
        list.clear();
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const SSpriteSetup& sprite = pending_[i];
        if (sprite.IsEmpty()) {
            continue;
        }
        const int last = rowBands_[static_cast<std::size_t>(sprite.top)];
        for (int band = rowBands_[static_cast<std::size_t>(sprite.bottom)]; band <= last; ++band) {
            bandSprites_[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
        }
    }
    return static_cast<int>(bands);
}

void CCpuParticleCanvas::SetBandBorders() {
    // Each sprite's box width counted on each of its rows: a difference array summed up. A clear
    // to be done weighs on every row alike.
    std::vector<std::int64_t> change(static_cast<std::size_t>(height_) + 1, 0);
    const std::int64_t clearWeight = clearPending_ ? width_ / kClearedPixelsPerFragment : 0;
    change[0] = clearWeight;
    std::int64_t total = clearWeight * height_;
    for (const SSpriteSetup& sprite : pending_) {
        if (sprite.IsEmpty()) {
            continue;
        }
        change[static_cast<std::size_t>(sprite.bottom)] += sprite.BoxWidth();
        change[static_cast<std::size_t>(sprite.top) + 1] -= sprite.BoxWidth();
        total += sprite.BoxWidth() * (sprite.top - sprite.bottom + 1);
    }
    const std::int64_t bands = std::clamp<std::int64_t>(
        total / kFragmentsWorthABand, 1, static_cast<std::int64_t>(threads_) * kBandsPerThread);
    borders_.assign(1, 0);
    std::int64_t width = 0, sum = 0;
    std::int64_t band = 1; // the band whose lower border comes next
    for (int y = 0; y + 1 < height_ && band < bands; ++y) {
        width += change[static_cast<std::size_t>(y)];
        sum += width;
        if (sum * bands >= total * band) {
            borders_.push_back(y + 1);
            // A row heavier than a band's share ends the bands it fills as well.
            while (band < bands && sum * bands >= total * band) {
                ++band;
            }
        }
    }
    borders_.push_back(height_);
}
