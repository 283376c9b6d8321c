/*
 * Holds a picture as packed 8-bit pixels, top row first, in pixels_ with 3 or 4 channels. A
 * multi-frame load also keeps every frame, back to back as RGB, in frameStore_, and pixels_ is a
 * working copy of the selected frame. Edits, alpha builders and resizes act on pixels_ and finish
 * through ReplacePixels, which drops the stored frames only when the size changes. Loading goes
 * through LoadPicture and AssignFrames; saving hands View() to the format writers inside
 * ReplaceFileWith.
 */
#include "image/RgbImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/ReplacingFile.h"
#include "image/BicubicResampler.h"
#include "image/BmpWriter.h"
#include "image/ImageLoader.h"
#include "image/JpegWriter.h"
#include "image/PictureLimits.h"
#include "image/PngWriter.h"
#include "image/TiffWriter.h"

namespace {

std::size_t PixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

// Free runs first, so a refused size leaves the image empty. New pixels are zero: black, and fully
// transparent when there are 4 channels.
bool CRgbImage::Create(int width, int height, bool withAlpha) {
    Free();
    if (!IsAcceptedPictureSize(width, height, 1)) {
        return false;
    }
    channels_ = withAlpha ? 4 : 3;
    pixels_.assign(PixelCount(width, height) * static_cast<std::size_t>(channels_), 0);
    width_ = width;
    height_ = height;
    frameCount_ = 1;
    return true;
}

void CRgbImage::Free() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    frameStore_.clear();
    frameStore_.shrink_to_fit();
    delays_.clear();
    frameCount_ = 0;
    currentFrame_ = 0;
    width_ = 0;
    height_ = 0;
    channels_ = 3;
}

// The opaque alpha byte in fill is reached only when channels_ is 4, since index i picks fill[i %
// channels_]; for example, byte 5 of an RGBA buffer gets green. The frame store is always RGB, so
// it uses i % 3. Without allFrames, the cleared pixels are written back into the current frame's
// slot only when pixels_ has the store's 3-channel layout.
void CRgbImage::Clear(bool allFrames) {
    const std::uint8_t fill[4] = {static_cast<std::uint8_t>(RedOf(fillColor_)),
                                  static_cast<std::uint8_t>(GreenOf(fillColor_)),
                                  static_cast<std::uint8_t>(BlueOf(fillColor_)), 255};
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        pixels_[i] = fill[i % static_cast<std::size_t>(channels_)];
    }
    if (frameCount_ <= 1) {
        return;
    }
    const std::size_t frameBytes = PixelCount(width_, height_) * 3;
    if (allFrames) {
        for (std::size_t i = 0; i < frameStore_.size(); ++i) {
            frameStore_[i] = fill[i % 3];
        }
    } else if (channels_ == 3) {
        std::copy(pixels_.begin(), pixels_.end(),
                  frameStore_.begin() + static_cast<std::ptrdiff_t>(frameBytes * currentFrame_));
    }
}

// Free does not touch fillColor_ or loaded_, so an empty source still passes on those two values.
void CRgbImage::Copy(const CRgbImage& source) {
    if (&source == this) {
        return;
    }
    delays_ = source.delays_;
    pixels_ = source.pixels_;
    frameStore_ = source.frameStore_;
    frameCount_ = source.frameCount_;
    currentFrame_ = source.currentFrame_;
    width_ = source.width_;
    height_ = source.height_;
    channels_ = source.channels_;
    fillColor_ = source.fillColor_;
    loaded_ = source.loaded_;
    if (source.IsEmpty()) {
        Free();
    }
}

// An out-of-range index falls back to frame 0. Whatever pixels_ held, including alpha or edits, is
// replaced by an RGB copy of the stored frame.
void CRgbImage::SelectFrame(int index) {
    if (frameCount_ <= 1) {
        return;
    }
    if (index < 0 || index >= frameCount_) {
        index = 0;
    }
    const std::size_t frameBytes = PixelCount(width_, height_) * 3;
    const auto first = frameStore_.begin() + static_cast<std::ptrdiff_t>(frameBytes * index);
    pixels_.assign(first, first + static_cast<std::ptrdiff_t>(frameBytes));
    channels_ = 3;
    currentFrame_ = index;
}

// Returns -1 for an index with no delay; delays_ is kept as the decoder gave it and may be shorter
// than frameCount_.
int CRgbImage::Delay(int index) const {
    if (index < 0 || index >= static_cast<int>(delays_.size())) {
        return -1;
    }
    return delays_[static_cast<std::size_t>(index)];
}

// Frame index is a byte offset into the store; for a 10 x 10 picture, frame 2 starts at 300 x 2 =
// 600. Without a store, pixels_ is returned whatever index is given, and it may have 4 channels
// (see FrameChannels).
const std::uint8_t* CRgbImage::FrameBits(int index) const {
    if (IsEmpty()) {
        return nullptr;
    }
    if (frameCount_ <= 1 || frameStore_.empty()) {
        return pixels_.data();
    }
    if (index < 0 || index >= frameCount_) {
        index = 0;
    }
    return frameStore_.data() + PixelCount(width_, height_) * 3 * static_cast<std::size_t>(index);
}

// Free runs first, so any rejected input leaves the image empty. Each frame must be exactly width
// x height x 3 bytes, and the pixel limit applies to all frames together. The frames are copied
// into the store before the first one is moved into pixels_, because moving it first would leave
// its slot in the store empty.
void CRgbImage::AssignFrames(int width, int height, std::vector<std::vector<std::uint8_t>> rgbFrames,
                             std::vector<int> delays) {
    Free();
    const std::size_t frameBytes = PixelCount(width, height) * 3;
    const bool framesFit = std::all_of(rgbFrames.begin(), rgbFrames.end(),
                                       [&](const auto& frame) { return frame.size() == frameBytes; });
    if (rgbFrames.empty() || !framesFit || !IsAcceptedPictureSize(width, height, rgbFrames.size())) {
        return;
    }
    width_ = width;
    height_ = height;
    channels_ = 3;
    frameCount_ = static_cast<int>(rgbFrames.size());
    delays_ = std::move(delays);
    if (frameCount_ > 1) {
        frameStore_.reserve(frameBytes * rgbFrames.size());
        for (const auto& frame : rgbFrames) {
            frameStore_.insert(frameStore_.end(), frame.begin(), frame.end());
        }
    }
    pixels_ = std::move(rgbFrames.front());
}

// The caller supplies width x height x channels bytes. A size change discards the other frames and
// all but the first delay, since they no longer fit. At the same size the store is kept, so
// SelectFrame can return to the loaded frames.
void CRgbImage::ReplacePixels(int width, int height, int channels, std::vector<std::uint8_t> pixels) {
    if (width != width_ || height != height_) {
        frameStore_.clear();
        frameStore_.shrink_to_fit();
        delays_.resize(std::min<std::size_t>(delays_.size(), 1));
        frameCount_ = 1;
        currentFrame_ = 0;
    }
    // Filling an empty image makes it count as one frame.
    frameCount_ = std::max(frameCount_, 1);
    width_ = width;
    height_ = height;
    channels_ = channels;
    pixels_ = std::move(pixels);
}

// Only R, G and B are copied per pixel: for 4 to 3 channels, pixel p moves from byte 4p to 3p and
// its alpha is lost.
std::vector<std::uint8_t> CRgbImage::WithChannels(int channels) const {
    const std::size_t count = PixelCount(width_, height_);
    const auto from = static_cast<std::size_t>(channels_);
    const auto to = static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> converted(count * to, 255); // a new alpha byte is opaque
    for (std::size_t p = 0; p < count; ++p) {
        std::memcpy(&converted[p * to], &pixels_[p * from], 3);
    }
    return converted;
}

int CRgbImage::FrameChannels() const {
    return frameCount_ > 1 && !frameStore_.empty() ? 3 : channels_;
}

// A decoder may succeed yet yield frames that AssignFrames refuses, so an empty result is reported
// as a failure; loaded_ records the outcome.
SIoResult CRgbImage::Load(const std::string& path, int maxWidth, int maxHeight, bool allFrames,
                          bool allowEnlarge) {
    Free();
    SDecodedPicture picture;
    SIoResult result = LoadPicture(path, SLoadRequest{maxWidth, maxHeight, allFrames, allowEnlarge}, picture);
    if (result) {
        AssignFrames(picture.width, picture.height, std::move(picture.frames), std::move(picture.delays));
        if (IsEmpty()) {
            result = SIoResult::Failure();
        }
    }
    loaded_ = result.succeeded;
    return result;
}

SIoResult CRgbImage::SaveBmp(const std::string& path) const {
    return ReplaceFileWith(path, [this](CReplacingFile& file) { return WriteBmp24(file, View()); });
}

SIoResult CRgbImage::SaveJpeg(const std::string& path, int quality) const {
    return ReplaceFileWith(path, [&](CReplacingFile& file) { return WriteJpeg(file, View(), quality); });
}

// withAlpha takes effect only when pixels_ has 4 channels; otherwise WritePng writes RGB.
SIoResult CRgbImage::SavePng(const std::string& path, bool withAlpha) const {
    return ReplaceFileWith(path, [&](CReplacingFile& file) { return WritePng(file, View(), withAlpha); });
}

SIoResult CRgbImage::SaveTiff(const std::string& path, bool withAlpha, bool associatedAlpha) const {
    return ReplaceFileWith(
        path, [&](CReplacingFile& file) { return WriteTiff(file, View(), withAlpha, associatedAlpha); });
}

// Both conversions keep the size, so ReplacePixels keeps the frame store.
void CRgbImage::AddAlpha() {
    if (channels_ == 3 && !IsEmpty()) {
        ReplacePixels(width_, height_, 4, WithChannels(4));
    }
}

void CRgbImage::DropAlpha() {
    if (channels_ == 4 && !IsEmpty()) {
        ReplacePixels(width_, height_, 3, WithChannels(3));
    }
}

void CRgbImage::CopyRGBA(const CRgbImage& source) {
    if (&source == this) {
        return;
    }
    Copy(source);
    AddAlpha();
}

// The alpha of each pixel becomes its grey level, and a 3-channel source gives white. grey is
// fully built before ReplacePixels, so the source may be this image.
void CRgbImage::AlphaAsGrey(const CRgbImage& rgbaSource) {
    if (rgbaSource.IsEmpty()) {
        Free();
        return;
    }
    const std::size_t count = PixelCount(rgbaSource.width_, rgbaSource.height_);
    std::vector<std::uint8_t> grey(count * 3);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t alpha = rgbaSource.channels_ == 4 ? rgbaSource.pixels_[p * 4 + 3] : 255;
        std::fill_n(&grey[p * 3], 3, alpha);
    }
    ReplacePixels(rgbaSource.width_, rgbaSource.height_, 3, std::move(grey));
}

// Steps one pixel at a time and swaps bytes 0 and 2, so alpha stays in place; the frame store is
// left unchanged.
void CRgbImage::SwapRedBlue() {
    const auto step = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i + 2 < pixels_.size(); i += step) {
        std::swap(pixels_[i], pixels_[i + 2]);
    }
}

// The middle row of an odd height meets itself and stays.
void CRgbImage::FlipRows() {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(channels_);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels_.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                         pixels_.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                         pixels_.begin() + static_cast<std::ptrdiff_t>(rowBytes * bottom));
    }
}

// Negative margins crop. New border pixels get the given color with alpha 0. Example: width 10,
// left -3, right 2 gives a new width of 9; source columns 3 to 9 land at 0 to 6, and columns 7 and
// 8 keep the fill.
void CRgbImage::ExpandCanvas(int top, int left, int bottom, int right, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b) {
    if (IsEmpty()) {
        return;
    }
    const std::int64_t newWidth = std::max<std::int64_t>(1, std::int64_t{width_} + left + right);
    const std::int64_t newHeight = std::max<std::int64_t>(1, std::int64_t{height_} + top + bottom);
    if (!IsAcceptedPictureSize(newWidth, newHeight, 1)) {
        return;
    }
    const auto channels = static_cast<std::size_t>(channels_);
    const std::uint8_t fill[4] = {r, g, b, 0};
    std::vector<std::uint8_t> expanded(static_cast<std::size_t>(newWidth * newHeight) * channels);
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        expanded[i] = fill[i % channels];
    }
    for (std::int64_t y = std::max(0, -top); y < height_ && y + top < newHeight; ++y) {
        for (std::int64_t x = std::max(0, -left); x < width_ && x + left < newWidth; ++x) {
            std::memcpy(&expanded[static_cast<std::size_t>((y + top) * newWidth + x + left) * channels],
                        &pixels_[static_cast<std::size_t>(y * width_ + x) * channels], channels);
        }
    }
    ReplacePixels(static_cast<int>(newWidth), static_cast<int>(newHeight), channels_, std::move(expanded));
}

// The tolerance is a percentage of 255; 10 gives int(25.5) = 25. A pixel whose three channels are
// each within the threshold of the key stays transparent black (all zero); any other pixel is
// copied opaque. The result always has 4 channels.
void CRgbImage::ColorKey(ColorRef key, float tolerancePercent) {
    if (IsEmpty()) {
        return;
    }
    const int threshold = static_cast<int>(tolerancePercent * 255.0f / 100.0f);
    const int keyChannels[3] = {RedOf(key), GreenOf(key), BlueOf(key)};
    const std::size_t count = PixelCount(width_, height_);
    const auto channels = static_cast<std::size_t>(channels_);
    std::vector<std::uint8_t> keyed(count * 4, 0);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t* in = &pixels_[p * channels];
        const bool differs = std::abs(in[0] - keyChannels[0]) > threshold ||
                             std::abs(in[1] - keyChannels[1]) > threshold ||
                             std::abs(in[2] - keyChannels[2]) > threshold;
        if (differs) {
            std::memcpy(&keyed[p * 4], in, 3);
            keyed[p * 4 + 3] = 255;
        }
    }
    ReplacePixels(width_, height_, 4, std::move(keyed));
}

// Alpha comes from the first channel of each pixel in alpha, so a grey mask works whatever its
// channel count.
void CRgbImage::AlphaFromPair(const CRgbImage& color, const CRgbImage& alpha) {
    if (color.IsEmpty() || color.width_ != alpha.width_ || color.height_ != alpha.height_) {
        Free();
        return;
    }
    const std::size_t count = PixelCount(color.width_, color.height_);
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t p = 0; p < count; ++p) {
        std::memcpy(&rgba[p * 4], &color.pixels_[p * static_cast<std::size_t>(color.channels_)], 3);
        rgba[p * 4 + 3] = alpha.pixels_[p * static_cast<std::size_t>(alpha.channels_)];
    }
    ReplacePixels(color.width_, color.height_, 4, std::move(rgba));
}

// This image was shot on white and onBlack on black. Alpha comes from the red channels as black -
// white + 255, and it is 255 when white is darker than black. Example: white 200, black 100 gives
// a = 155, and colour 100 x 255 / 155 = 164. When a is 0, the colour is 0, which avoids dividing
// by zero.
void CRgbImage::AlphaFromWhiteBlack(const CRgbImage& onBlack, CRgbImage& outColor,
                                    CRgbImage& outAlpha) const {
    if (IsEmpty() || onBlack.width_ != width_ || onBlack.height_ != height_) {
        outColor.Free();
        outAlpha.Free();
        return;
    }
    const std::size_t count = PixelCount(width_, height_);
    std::vector<std::uint8_t> color(count * 3);
    std::vector<std::uint8_t> alpha(count * 3);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t* black = &onBlack.pixels_[p * static_cast<std::size_t>(onBlack.channels_)];
        const int onWhiteRed = pixels_[p * static_cast<std::size_t>(channels_)];
        const int a = onWhiteRed < black[0] ? 255 : black[0] - onWhiteRed + 255;
        for (std::size_t c = 0; c < 3; ++c) {
            color[p * 3 + c] = static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255, black[c] * 255 / a));
            alpha[p * 3 + c] = static_cast<std::uint8_t>(a);
        }
    }
    outColor.ReplacePixels(width_, height_, 3, std::move(color));
    outAlpha.ReplacePixels(width_, height_, 3, std::move(alpha));
}

// Pixels exactly equal to color become black (0), and all others white (255).
void CRgbImage::MaskOfColor(const CRgbImage& source, ColorRef color) {
    if (source.IsEmpty()) {
        Free();
        return;
    }
    const std::size_t count = PixelCount(source.width_, source.height_);
    std::vector<std::uint8_t> mask(count * 3);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t* in = &source.pixels_[p * static_cast<std::size_t>(source.channels_)];
        const bool equal = in[0] == RedOf(color) && in[1] == GreenOf(color) && in[2] == BlueOf(color);
        std::fill_n(&mask[p * 3], 3, equal ? 0 : 255);
    }
    ReplacePixels(source.width_, source.height_, 3, std::move(mask));
}

// With keepAspect, the side with the smaller ratio bounds the result and the other side is
// recomputed and rounded. For example, 400 x 200 asked for 100 x 100 gives ratios 0.25 and 0.5, so
// the height becomes 100 x 200 / 400 = 50. Refused enlargement fails with keepAspect, but is
// clamped per side without it.
bool CRgbImage::Resize(int newWidth, int newHeight, bool allowEnlarge, bool keepAspect) {
    if (IsEmpty() || newWidth < 1 || newHeight < 1) {
        return false;
    }
    if (keepAspect) {
        const double ratioAcross = static_cast<double>(newWidth) / width_;
        const double ratioDown = static_cast<double>(newHeight) / height_;
        if (ratioAcross >= ratioDown) {
            newWidth = std::max(
                1, static_cast<int>(std::floor(static_cast<double>(newHeight) * width_ / height_ + 0.5)));
        } else {
            newHeight = std::max(
                1, static_cast<int>(std::floor(static_cast<double>(newWidth) * height_ / width_ + 0.5)));
        }
        if (!allowEnlarge && (newWidth > width_ || newHeight > height_)) {
            return false;
        }
    } else if (!allowEnlarge) {
        newWidth = std::min(newWidth, width_);
        newHeight = std::min(newHeight, height_);
    }
    // An unchanged size is a success with no resampling.
    if (newWidth == width_ && newHeight == height_) {
        return true;
    }
    if (!IsAcceptedPictureSize(newWidth, newHeight, 1)) {
        return false;
    }
    ReplacePixels(
        newWidth, newHeight, channels_,
        ResampleBicubic(SPixelView{pixels_.data(), width_, height_, channels_}, newWidth, newHeight));
    return true;
}

// The target is cleared to fillColor first, then this image is scaled down, never up (factor at
// most 1), and centred. Example: 400 x 200 into 100 x 100 gives factor 0.25, so 100 x 50 at top 25
// and left 0. Only RGB is copied, so a 4-channel target keeps the opaque alpha from Clear.
void CRgbImage::DrawInto(CRgbImage& target, ColorRef fillColor) const {
    if (target.IsEmpty() || &target == this) {
        return;
    }
    target.SetFillColor(fillColor);
    target.Clear(false);
    if (IsEmpty()) {
        return;
    }
    const double factor = std::min(
        {static_cast<double>(target.width_) / width_, static_cast<double>(target.height_) / height_, 1.0});
    const int width = std::clamp(static_cast<int>(std::floor(width_ * factor + 0.5)), 1, target.width_);
    const int height = std::clamp(static_cast<int>(std::floor(height_ * factor + 0.5)), 1, target.height_);
    const SPixelView source{pixels_.data(), width_, height_, channels_};
    const std::vector<std::uint8_t> scaled =
        width == width_ && height == height_ ? pixels_ : ResampleBicubic(source, width, height);
    const int left = (target.width_ - width) / 2;
    const int top = (target.height_ - height) / 2;
    const auto channels = static_cast<std::size_t>(channels_);
    const auto targetChannels = static_cast<std::size_t>(target.channels_);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * width + x) * channels;
            const std::size_t to =
                (static_cast<std::size_t>(y + top) * target.width_ + x + left) * targetChannels;
            std::memcpy(&target.pixels_[to], &scaled[from], 3);
        }
    }
}

// Texels are ordered B, G, R, A, with alpha taken from the frame's red channel. With grey, every
// colour byte is greyLevel, so only the red channel is carried, as alpha. An empty image yields an
// empty vector.
std::vector<std::uint8_t> CRgbImage::TextureRGBA(int frame, bool grey, std::uint8_t greyLevel) const {
    const std::uint8_t* bits = FrameBits(frame);
    if (bits == nullptr) {
        return {};
    }
    const std::size_t count = PixelCount(width_, height_);
    const auto channels = static_cast<std::size_t>(FrameChannels());
    std::vector<std::uint8_t> texels(count * 4);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint8_t* in = bits + p * channels;
        std::uint8_t* out = &texels[p * 4];
        out[0] = grey ? greyLevel : in[2];
        out[1] = grey ? greyLevel : in[1];
        out[2] = grey ? greyLevel : in[0];
        out[3] = in[0];
    }
    return texels;
}
