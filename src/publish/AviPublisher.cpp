#include "publish/AviPublisher.h"

#include <algorithm>
#include <cmath>

namespace {

// The stream's rate in frames per 1000 seconds: the product in single precision, like all frame-rate
// arithmetic of the program (29.97 gives 29970), truncated; 0 when it cannot be written.
std::uint32_t StreamRate(float framesPerSecond) {
    const float rate = std::trunc(framesPerSecond * static_cast<float>(aviStreamScale));
    return rate >= 1.0f && rate < 4294967296.0f ? static_cast<std::uint32_t>(rate) : 0;
}

} // namespace

CAviPublisher::CAviPublisher(std::uint64_t riffPartLimit)
    : sink_([this](const std::uint8_t* data, std::size_t size, bool keyFrame) {
          return file_.WriteFrame(data, size, keyFrame);
      }),
      file_(riffPartLimit) {
}

CAviPublisher::~CAviPublisher() {
    Close();
}

bool CAviPublisher::Open(const std::string& path, const DibHeader& header, int frameCount,
                         float framesPerSecond, std::uint32_t codec, int quality, int keyFrameRate,
                         int /*dataRate*/) {
    const std::uint32_t rate = StreamRate(framesPerSecond);
    if (open_ || path.empty() || !IsSupportedInputHeader(header) || rate == 0) {
        return false;
    }
    AviStreamInfo info;
    info.scale = aviStreamScale;
    info.rate = rate;
    info.quality = std::clamp(quality, -1, 10000);
    info.format = header;
    if (IsCompressor(codec) && !OpenCompressor(codec, header, rate, quality, keyFrameRate, info)) {
        return false;
    }
    if (!file_.Open(path, info)) {
        encoder_.reset();
        return false;
    }
    maxFrames_ = std::max(frameCount, 0);
    framesWritten_ = 0;
    height_ = header.height;
    rowBytes_ = static_cast<std::size_t>(header.width) * (header.bitCount / 8);
    storedRowBytes_ = (rowBytes_ + 3) & ~std::size_t{3};
    paddedFrame_.assign(rowBytes_ == storedRowBytes_ ? 0 : storedRowBytes_ * height_, 0);
    open_ = true;
    return true;
}

bool CAviPublisher::OpenCompressor(std::uint32_t codec, const DibHeader& header, std::uint32_t rate,
                                   int quality, int keyFrameRate, AviStreamInfo& info) {
    const AviCompressor* compressor = FindAviCompressor(codec);
    encoder_ = std::make_unique<CAviFrameEncoder>();
    if (compressor == nullptr || !encoder_->Open(*compressor, header, rate, quality, keyFrameRate)) {
        encoder_.reset();
        return false;
    }
    info.handler = codec;
    info.format = encoder_->OutputFormat();
    info.formatExtra = encoder_->ExtraData();
    return true;
}

bool CAviPublisher::WriteFrame(const std::uint8_t* pixels) {
    if (!open_) {
        return false;
    }
    if (pixels == nullptr || framesWritten_ >= maxFrames_) {
        return FailWrite();
    }
    const bool written = encoder_ ? encoder_->Encode(pixels, sink_) : WriteUncompressed(pixels);
    if (!written) {
        return FailWrite();
    }
    ++framesWritten_;
    return true;
}

bool CAviPublisher::Close() {
    if (!open_) {
        return false;
    }
    open_ = false;
    bool completed = true;
    if (encoder_) {
        completed = encoder_->Flush(sink_);
        encoder_.reset();
    }
    return file_.Close() && completed;
}

// Uncompressed frames are stored as bitmaps, whose rows are padded to whole 32-bit words.
bool CAviPublisher::WriteUncompressed(const std::uint8_t* pixels) {
    if (paddedFrame_.empty()) {
        return file_.WriteFrame(pixels, rowBytes_ * height_, true);
    }
    for (int row = 0; row < height_; ++row) {
        std::copy_n(pixels + row * rowBytes_, rowBytes_, paddedFrame_.begin() + row * storedRowBytes_);
    }
    return file_.WriteFrame(paddedFrame_.data(), paddedFrame_.size(), true);
}

// A failed frame ends the file with the frames that made it in.
bool CAviPublisher::FailWrite() {
    Close();
    return false;
}
