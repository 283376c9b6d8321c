#include "render/CpuParticleCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "image/PictureLimits.h"
#include "image/RgbImage.h"
#include "render/PixelArithmetic.h"

namespace {

// The fewest fragments worth a band of their own: fewer cost less to draw than to hand over.
constexpr std::int64_t kFragmentsWorthABand = 10000;
// More threads than this are not made, whatever the core count.
constexpr int kMostThreads = 64;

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
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
}

CCpuParticleCanvas::CCpuParticleCanvas(int threads, SpanInstructions instructions)
    : threads_(std::clamp(threads, 1, kMostThreads)), drawSpan_(SpriteSpanFor(instructions)) {
}

void CCpuParticleCanvas::UploadTexture(unsigned name, int width, int height, const std::uint8_t* rgba) {
    Flush(); // collected sprites may use the texture being replaced
    textures_.erase(name);
    bound_ = nullptr;
    if (!rgba || width < 1 || height < 1 || width > kLargestTextureSide || height > kLargestTextureSide ||
        !IsAcceptedPictureSize(width, height, 1)) {
        return;
    }
    SCanvasTexture& texture = textures_[name];
    texture.width = width;
    texture.height = height;
    texture.texels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(texture.texels.data(), rgba, texture.texels.size() * 4);
}

void CCpuParticleCanvas::BindTexture(unsigned name) {
    const auto found = textures_.find(name);
    bound_ = found == textures_.end() ? nullptr : &found->second;
}

void CCpuParticleCanvas::DrawSprite(const SSpriteQuad& quad) {
    SSpriteSetup setup;
    // A sprite whose most opaque texel still modulates to alpha 0 leaves every pixel as it was.
    if (bound_ && SetUpSprite(quad, *bound_, width_, height_, setup) && Modulate(255, setup.colour[3]) > 0) {
        setup.coverageAlpha = coverageAlpha_;
        pending_.push_back(setup);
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

void CCpuParticleCanvas::BeginFrame(int width, int height) {
    pending_.clear();
    if (width < 1 || height < 1 || !IsAcceptedPictureSize(width, height, 1)) {
        width = height = 0;
    }
    width_ = width;
    height_ = height;
    frame_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

void CCpuParticleCanvas::Clear(const SClearColour& colour) {
    pending_.clear(); // drawn over by the clear
    const std::uint8_t pixel[4] = {ClearByte(colour.red), ClearByte(colour.green), ClearByte(colour.blue),
                                   ClearByte(colour.alpha)};
    for (std::size_t offset = 0; offset < frame_.size(); offset += 4) {
        std::memcpy(frame_.data() + offset, pixel, 4);
    }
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

bool CCpuParticleCanvas::ReadPixels(CRgbImage& picture) {
    Flush();
    if (picture.Width() != width_ || picture.Height() != height_ || picture.Channels() != 4) {
        return false;
    }
    std::memcpy(picture.Bits(), frame_.data(), frame_.size());
    return true;
}

void CCpuParticleCanvas::Flush() {
    if (pending_.empty()) {
        return;
    }
    const std::vector<int> borders = BandBorders();
    workers_.Run(static_cast<int>(borders.size()) - 1,
                 [this, &borders](int band) { DrawBand(borders[band], borders[band + 1]); });
    pending_.clear();
}

void CCpuParticleCanvas::InBands(int rows, const std::function<void(int firstRow, int endRow)>& work) {
    const int bands = std::clamp(rows, 1, threads_);
    workers_.Run(bands, [rows, bands, &work](int band) {
        work(static_cast<int>(static_cast<std::int64_t>(rows) * band / bands),
             static_cast<int>(static_cast<std::int64_t>(rows) * (band + 1) / bands));
    });
}

void CCpuParticleCanvas::DrawBand(int firstRow, int endRow) const {
    auto* frame = const_cast<std::uint8_t*>(frame_.data());
    for (const SSpriteSetup& sprite : pending_) {
        const int from = std::max(sprite.bottom, firstRow);
        const int to = std::min(sprite.top + 1, endRow);
        for (int y = from; y < to; ++y) {
            int first = 0, last = 0;
            if (sprite.RowSpan(y, first, last)) {
                drawSpan_(frame + static_cast<std::size_t>(y) * width_ * 4, first, last, y, sprite);
            }
        }
    }
}

std::vector<int> CCpuParticleCanvas::BandBorders() const {
    // Each sprite's box width counted on each of its rows: a difference array summed up.
    std::vector<std::int64_t> change(static_cast<std::size_t>(height_) + 1, 0);
    std::int64_t total = 0;
    for (const SSpriteSetup& sprite : pending_) {
        change[static_cast<std::size_t>(sprite.bottom)] += sprite.BoxWidth();
        change[static_cast<std::size_t>(sprite.top) + 1] -= sprite.BoxWidth();
        total += sprite.BoxWidth() * (sprite.top - sprite.bottom + 1);
    }
    const std::int64_t bands = std::clamp<std::int64_t>(total / kFragmentsWorthABand, 1, threads_);
    std::vector<int> borders{0};
    std::int64_t width = 0, sum = 0;
    std::int64_t band = 1; // the band whose lower border comes next
    for (int y = 0; y + 1 < height_ && band < bands; ++y) {
        width += change[static_cast<std::size_t>(y)];
        sum += width;
        if (sum * bands >= total * band) {
            borders.push_back(y + 1);
            // A row heavier than a band's share ends the bands it fills as well.
            while (band < bands && sum * bands >= total * band) {
                ++band;
            }
        }
    }
    borders.push_back(height_);
    return borders;
}
