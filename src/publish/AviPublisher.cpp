/*
 * Drives one AVI write from the settings to the finished file. Open turns the frame rate into a
 * stream rate and checks the path and header. When a compressor is chosen, it opens a
 * CVideoEncoder whose packets go through sink_ into the CAviFileWriter, and only then creates the
 * file. WriteFrame either encodes the frame or pads its rows to whole words. Close flushes the
 * encoder before it closes the writer, and each failure of a write abandons the writer.
 */
#include "publish/AviPublisher.h"

#include "publish/FolderProblem.h"

#include <algorithm>
#include <cmath>

namespace {

// The format chunk of a compressed stream: the input header with the compressor's code, the size of
// the coded frames and the codec's extra data after the header.
SDibHeader CompressedStreamFormat(const SAviCompressor& compressor, const SDibHeader& input,
                                 const CVideoEncoder& encoder) {
    SDibHeader format = input;
    // The size field counts the 40-byte BITMAPINFOHEADER plus the codec data stored right after
    // it.
    format.size = static_cast<std::uint32_t>(40 + encoder.ExtraData().size());
    // Some decoders (Huffyuv) read their pixel layout from the bit count.
    if (encoder.BitsPerCodedSample() > 0) {
        format.bitCount = static_cast<std::uint16_t>(encoder.BitsPerCodedSample());
    }
    format.compression = compressor.fourcc;
    // Computed in 64 bits before narrowing: 1920 x 1080 at 24 bits gives 6220800 bytes.
    format.sizeImage = static_cast<std::uint32_t>(static_cast<std::uint64_t>(input.width) * input.height *
                                                  format.bitCount / 8);
    return format;
}

// The stream's rate in frames per 1000 seconds: the product in single precision, like all frame-rate
// arithmetic of the program (29.97 gives 29970), truncated; 0 when it cannot be written.
std::uint32_t StreamRate(float framesPerSecond) {
    // A NaN or a negative product fails both comparisons and gives 0. So does 0.0005 fps, whose
    // product 0.5 truncates to 0, and Open then refuses the request.
    const float rate = std::trunc(framesPerSecond * static_cast<float>(kAviStreamScale));
    return rate >= 1.0f && rate < 4294967296.0f ? static_cast<std::uint32_t>(rate) : 0;
}

const char* const kFileNotCreated = "the file could not be created";

std::string CompressorRefusal(std::uint32_t codec, const SDibHeader& header) {
    return "the compressor " + CodecDisplayName(codec) + " cannot take " + std::to_string(header.width) +
           " x " + std::to_string(header.height) + (header.bitCount == 32 ? " frames with alpha" : " frames");
}

} // namespace

CAviPublisher::CAviPublisher(std::uint64_t riffPartLimit)
    : sink_([this](const std::uint8_t* data, std::size_t size, bool keyFrame) {
          return file_.WriteFrame(data, size, keyFrame);
      }),
      file_(riffPartLimit) {
}

CAviPublisher::~CAviPublisher() {
    // Abandoning here means that an unclosed publisher never replaces the file at the path.
    Abandon();
}

SIoResult CAviPublisher::Open(const std::string& path, const SDibHeader& header, int frameCount,
                              float framesPerSecond, std::uint32_t codec, int quality, int keyFrameRate,
                              int /*dataRate*/) {
    const std::uint32_t rate = StreamRate(framesPerSecond);
    const SIoResult request = CheckRequest(path, header, rate, codec);
    if (!request) {
        return request;
    }
    SAviStreamInfo info;
    info.scale = kAviStreamScale;
    info.rate = rate;
    // Only the stream header gets the clamped value, so -5 becomes -1 and 12000 becomes 10000; the
    // compressor receives quality as given.
    info.quality = std::clamp(quality, -1, 10000);
    info.format = header;
    // Only a compressor FOURCC replaces the handler and format; otherwise the stream keeps the
    // input header and the uncompressed handler.
    if (IsCompressor(codec) && !OpenCompressor(codec, header, rate, quality, keyFrameRate, info)) {
        return SIoResult::Failure(CompressorRefusal(codec, header));
    }
    if (const SIoResult created = file_.Open(path, info); !created) {
        // Dropping the encoder leaves no state behind after a failed Open, so a later Open starts
        // over.
        encoder_.reset();
        return SIoResult::Failure(created.message.empty()
                                      ? std::string(kFileNotCreated)
                                      : std::string(kFileNotCreated) + " (" + created.message + ")");
    }
    // A negative frame count becomes 0, and every WriteFrame then fails.
    maxFrames_ = std::max(frameCount, 0);
    framesWritten_ = 0;
    height_ = header.height;
    rowBytes_ = static_cast<std::size_t>(header.width) * (header.bitCount / 8);
    // Rounds up to a multiple of 4: a 24-bit row 5 pixels wide has 15 bytes and is stored as 16.
    storedRowBytes_ = (rowBytes_ + 3) & ~std::size_t{3};
    // Left empty when no padding is needed (32-bit rows, or 24-bit rows whose width is a multiple
    // of 4), which selects the direct path of WriteUncompressed; otherwise zero-filled once.
    paddedFrame_.assign(rowBytes_ == storedRowBytes_ ? 0 : storedRowBytes_ * height_, 0);
    open_ = true;
    return SIoResult::Success();
}

// The folder speaks first: a refusal of the compressor is only worth telling about a file that
// could be created.
SIoResult CAviPublisher::CheckRequest(const std::string& path, const SDibHeader& header, std::uint32_t rate,
                                      std::uint32_t codec) const {
    // The checks run in this order: the writer's state, the path and the rate first, then the
    // folder, then the header.
    if (open_ || path.empty() || rate == 0) {
        return SIoResult::Failure(kFileNotCreated);
    }
    const std::string folderProblem = FolderProblem(path);
    if (!folderProblem.empty()) {
        return SIoResult::Failure(folderProblem);
    }
    if (!IsSupportedInputHeader(header)) {
        // An unusable header is reported as the compressor's refusal only when a compressor was
        // asked for.
        return SIoResult::Failure(IsCompressor(codec) ? CompressorRefusal(codec, header) : kFileNotCreated);
    }
    return SIoResult::Success();
}

bool CAviPublisher::OpenCompressor(std::uint32_t codec, const SDibHeader& header, std::uint32_t rate,
                                   int quality, int keyFrameRate, SAviStreamInfo& info) {
    const SAviCompressor* compressor = FindAviCompressor(codec);
    if (compressor == nullptr) {
        return false;
    }
    const std::optional<SVideoEncoding> encoding =
        AviEncoding(*compressor, header, rate, quality, keyFrameRate);
    encoder_ = std::make_unique<CVideoEncoder>();
    // A missing encoding and an encoder that fails to open both end with no encoder, so the caller
    // sees one refusal.
    if (!encoding || !encoder_->Open(*encoding)) {
        encoder_.reset();
        return false;
    }
    info.handler = codec;
    info.format = CompressedStreamFormat(*compressor, header, *encoder_);
    info.formatExtra = encoder_->ExtraData();
    return true;
}

bool CAviPublisher::WriteFrame(const std::uint8_t* pixels) {
    if (!open_) {
        return false;
    }
    // Going past the announced frame count abandons the whole file, not just the frame.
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
    // Cleared first, so a second Close returns false even when this one fails.
    open_ = false;
    // Packets the encoder still holds must reach the file before its indexes and counts are
    // written.
    const bool flushed = !encoder_ || encoder_->Flush(sink_);
    encoder_.reset();
    if (!flushed) {
        // A failed flush abandons the writer rather than completing a file that lacks frames.
        file_.Abandon();
        return false;
    }
    return file_.Close();
}

// Uncompressed frames are stored as bitmaps, whose rows are padded to whole 32-bit words.
bool CAviPublisher::WriteUncompressed(const std::uint8_t* pixels) {
    if (paddedFrame_.empty()) {
        return file_.WriteFrame(pixels, rowBytes_ * height_, true);
    }
    for (int row = 0; row < height_; ++row) {
        // Each row fills only the start of its slot; the padding bytes keep the zeros written by
        // assign in Open.
        std::copy_n(pixels + row * rowBytes_, rowBytes_, paddedFrame_.begin() + row * storedRowBytes_);
    }
    return file_.WriteFrame(paddedFrame_.data(), paddedFrame_.size(), true);
}

void CAviPublisher::Abandon() {
    open_ = false;
    encoder_.reset();
    file_.Abandon();
}

bool CAviPublisher::FailWrite() {
    Abandon();
    return false;
}
