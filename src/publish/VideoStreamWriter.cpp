/*
 * Writes an SWF or FLV file of video frames, each coded either by the H.263 encoder for Sorenson
 * video or by the VP6 codec. Open checks the settings, creates a temporary file through replacing_
 * and writes the header. WriteFrame must then be called with indices 0, 1, 2 … below the frame
 * count; each frame is encoded and wrapped as an FLV video tag, or as SWF VideoFrame, PlaceObject2
 * and ShowFrame tags. Close writes the trailer, patches the SWF length, and commits or discards
 * the temporary file. Each record is built in record_ and written at once. The first failure
 * sticks in failed_ and error_: later writes are skipped, and Outcome reports it.
 */
#include "publish/VideoStreamWriter.h"

#include "image/ByteWriter.h"
#include "image/RgbImage.h"
#include "image/ScratchFolder.h"
#include "swf/SwfBitWriter.h"
#include "swf/SwfFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Returned by WriteFrame and Close when no file is open.
const char* const kNotOpen = "The video file is not open.";
// The one video character: DefineVideoStream defines it, each VideoFrame fills it, and
// PlaceObject2 shows it.
constexpr std::uint32_t kSwfVideoCharacterId = 1000;
// Both forms of PlaceObject2 use this depth, so later frames move the object placed by frame 0.
constexpr std::uint32_t kSwfDisplayDepth = 2;
constexpr std::uint32_t kSwfLengthPlaceholder = 68696;
// Bits of each signed field of the SWF RECT and MATRIX records, given in their 5-bit count.
constexpr int kSwfFieldBits = 16;
// The stage is at least 10 pixels a side, while DefineVideoStream keeps the video's real size.
constexpr int kSwfSmallestStageSide = 10;
// An FLV tag's data size is a 24-bit field.
constexpr std::uint32_t kLargestFlvDataSize = 0xFFFFFF;
// The onMetaData tag: its name, an array of one number and the array's end marker.
constexpr std::uint32_t kFlvMetadataSize = 40;
// The motion search range passed to EncodeInter.
constexpr int kSearchRange = 6;
constexpr bool kDeblocking = true;

std::string SizeText(int width, int height) {
    // Uses the multiplication sign, as the messages show sizes like 320 × 240.
    return std::to_string(width) + " × " + std::to_string(height);
}

std::string SystemError() {
    // Reads errno, so it must be called right after the failing call, before anything else can
    // change errno.
    return std::strerror(errno);
}

std::uint32_t Twips(int value) {
    // Only changes the type; the caller has already multiplied by the twips per pixel.
    return static_cast<std::uint32_t>(value);
}

// Bits per signed field of a stage rectangle from 0 to the stage size in twips: 16, or 17 for
// stages wider or taller than 1638 pixels.
int StageFieldBits(int stageWidth, int stageHeight) {
    const int largest = kSwfTwipsPerPixel * std::max(stageWidth, stageHeight);
    // The fields are signed, so a 16-bit field holds at most 32767. A twips value of 2^15 or more
    // needs a 17th bit for the sign to stay 0.
    return largest < (1 << 15) ? kSwfFieldBits : kSwfFieldBits + 1;
}

int RoundUpTo16(int value) {
    // Rounds up to the 16-pixel blocks of the coded picture: 100 gives 112, and 112 stays 112.
    return (value + 15) / 16 * 16;
}

} // namespace

CVideoStreamWriter::~CVideoStreamWriter() {
    // The file is closed without Commit, so nothing replaces the file at the path.
    if (file_ != nullptr) {
        std::fclose(file_); // an unfinished run: the temporary file goes with replacing_
    }
}

std::string CVideoStreamWriter::CheckSettings(float framesPerSecond, int frameCount, int width, int height,
                                              bool flv, int codec) const {
    // !(x > 0) also rejects NaN, which fails every comparison; isfinite rejects infinity.
    if (!(framesPerSecond > 0.0f) || !std::isfinite(framesPerSecond)) {
        return "The frame rate must be a number above 0.";
    }
    if (frameCount < 0) {
        return "The frame count cannot be negative.";
    }
    if (width < 1 || height < 1) {
        return "The video must be at least 1 × 1 pixels; it is " + SizeText(width, height) + ".";
    }
    if (codec != kSorensonCodec && codec != kVp6Codec) {
        return "Unknown video format " + std::to_string(codec) + ".";
    }
    // The SWF limits apply only when flv is false; the Sorenson and pixel-count limits below apply
    // to FLV too.
    if (!flv && (width > kLargestSwfSide || height > kLargestSwfSide)) {
        return "An SWF movie holds at most " + SizeText(kLargestSwfSide, kLargestSwfSide) +
               " pixels; this one is " + SizeText(width, height) + ".";
    }
    if (!flv && frameCount > kSwfLargestFrameCount) {
        return "An SWF movie holds at most " + std::to_string(kSwfLargestFrameCount) +
               " frames; this one has " + std::to_string(frameCount) + ".";
    }
    if (codec == kSorensonCodec && (width > kLargestSorensonSide || height > kLargestSorensonSide)) {
        return "Sorenson video holds at most " + SizeText(kLargestSorensonSide, kLargestSorensonSide) +
               " pixels.";
    }
    // The product is taken in 64 bits, so large sides cannot overflow int before the comparison.
    if (static_cast<std::int64_t>(width) * height > kLargestFramePixels) {
        return "Video frames of " + SizeText(width, height) + " pixels are more than the encoder can hold.";
    }
    if (codec == kVp6Codec && !IsVp6Available()) {
        return kVp6PublishRefusedText;
    }
    // An empty string means the settings are accepted.
    return {};
}

SIoResult CVideoStreamWriter::Open(const std::string& path, float framesPerSecond, int frameCount, int width,
                                   int height, int keyFrameInterval, int quantiser, bool flv, int bitRate,
                                   int codec) {
    if (IsOpen()) {
        // Refused before any state changes, so the open file is left as it was.
        return SIoResult::Failure("The video writer is already writing " + path_ + ".");
    }
    if (std::string refusal = CheckSettings(framesPerSecond, frameCount, width, height, flv, codec);
        !refusal.empty()) {
        return SIoResult::Failure(std::move(refusal));
    }
    // Settings are stored before the picture buffer and StartVp6, because StartVp6 reads width_,
    // height_ and keyFrameInterval_.
    path_ = path;
    framesPerSecond_ = framesPerSecond;
    frameCount_ = frameCount;
    width_ = width;
    height_ = height;
    // An interval below 1 becomes 1, so index % keyFrameInterval_ never divides by zero; 1 makes
    // every frame a key frame.
    keyFrameInterval_ = std::max(keyFrameInterval, 1);
    quantiser_ = quantiser;
    codec_ = codec;
    flv_ = flv;
    // Clears a failure left from an earlier run, so it does not carry over to this file.
    failed_ = false;
    error_.clear();
    try {
        // Only the H.263 path converts into picture_, so VP6 gets an empty buffer.
        picture_.assign(codec == kSorensonCodec ? CH263Encoder::PictureBufferSize(width, height) : 0, 0);
    } catch (const std::bad_alloc&) {
        return SIoResult::Failure("Not enough memory for " + SizeText(width, height) + " video.");
    }
    if (codec == kVp6Codec) {
        // Failing here happens before any file exists, so nothing needs undoing.
        if (const SIoResult started = StartVp6(bitRate); !started) {
            return started;
        }
    }
    // The file is written at the temporary path and only takes the real path's place on Commit in
    // Close.
    SIoResult created = replacing_.Create(path);
    if (created) {
        file_ = std::fopen(replacing_.TemporaryPath().c_str(), "wb");
        if (file_ == nullptr) {
            created = SIoResult::SystemFailure();
        }
    }
    // Reached when either Create or fopen failed; the message falls back to strerror(errno) when
    // the result has none.
    if (file_ == nullptr) {
        replacing_.Discard();
        vp6_.reset();
        return SIoResult::Failure("Cannot create " + path + ": " +
                                  (created.message.empty() ? SystemError() : created.message));
    }
    // Clears the encoder state, the FLV previous-tag size and the expected frame index, so a
    // reopened writer starts anew.
    encoder_.Reset();
    previousTagSize_ = 0;
    nextIndex_ = 0;
    WriteHeader();
    // A failed header write undoes the whole Open: the file is closed and discarded, and the VP6
    // codec is released.
    if (failed_) {
        std::fclose(file_);
        file_ = nullptr;
        replacing_.Discard();
        vp6_.reset();
        return Outcome();
    }
    return SIoResult::Success();
}

SIoResult CVideoStreamWriter::StartVp6(int bitRate) {
    // A scratch folder set on the writer takes precedence over the default one.
    const std::string folder = scratchFolder_.empty() ? ScratchFolder() : scratchFolder_;
    if (!ConfigureVp6ForPublish(bitRate, keyFrameInterval_, folder)) {
        return SIoResult::Failure("The VP6 compressor could not be configured.");
    }
    // The VP6 codec is made only after the configuration succeeded; if it does not open, vp6_ is
    // reset so Close has nothing to release.
    vp6_ = std::make_unique<CVP6Codec>(width_, height_);
    if (!vp6_->IsOpen()) {
        vp6_.reset();
        return SIoResult::Failure("The VP6 compressor could not be opened for " + SizeText(width_, height_) +
                                  " video.");
    }
    return SIoResult::Success();
}

void CVideoStreamWriter::WriteHeader() {
    // record_ is reused for every record; it is cleared here, and CByteWriter appends to it.
    record_.clear();
    if (flv_) {
        WriteFlvHeader();
    } else {
        WriteSwfHeader();
    }
    Write(record_);
}

void CVideoStreamWriter::WriteFlvHeader() {
    // The duration is rounded to whole milliseconds: 100 frames at 30 fps gives 3333.33 + 0.5,
    // then 3333, which is stored as 3.333 s.
    const auto milliseconds = static_cast<std::int64_t>(frameCount_ * 1000.0 / framesPerSecond_ + 0.5);
    CByteWriter out(record_);
    out.Text("FLV");                                       // signature
    out.U8(1);                                             // version
    out.U8(1);                                             // flags: video only
    out.U32Be(9);                                          // header size
    out.U32Be(0);                                          // previous tag size
    out.U8(18);                                            // tag type: script data
    out.U24Be(kFlvMetadataSize);                            // data size
    out.U24Be(0);                                          // timestamp
    out.U8(0);                                             // timestamp extension
    out.U24Be(0);                                          // stream id
    out.U8(2);                                             // value type: string
    out.U16Be(10);                                         // string length
    out.Text("onMetaData");                                // string
    out.U8(8);                                             // value type: ECMA array
    out.U32Be(1);                                          // number of entries
    out.U16Be(8);                                          // key length
    out.Text("duration");                                  // key
    out.U8(0);                                             // value type: number
    out.F64Be(static_cast<double>(milliseconds) / 1000.0); // duration in seconds
    out.U16Be(0);                                          // end of the array: empty key
    out.U8(9);                                             // end of the array: object end marker
    // The next tag begins with this tag's size: 11 bytes of tag header plus 40 bytes of data
    // (1+2+10 for the name, 1+4 for the array, 2+8+1+8 for the entry, 2+1 for the end).
    previousTagSize_ = 11 + kFlvMetadataSize;
}

void CVideoStreamWriter::WriteSwfHeader() {
    const int stageWidth = std::max(width_, kSwfSmallestStageSide);
    const int stageHeight = std::max(height_, kSwfSmallestStageSide);
    // The frame rate is stored in 8.8 fixed point: 29.97 gives 29 and 0.97 × 256 = 248.3, which
    // becomes 248; 12.5 gives 12 and 128.
    const int wholeFrames = static_cast<int>(framesPerSecond_);
    const int fraction = static_cast<int>((framesPerSecond_ - static_cast<float>(wholeFrames)) * 256.0f);
    const SwfVideoCodec codec = codec_ == kVp6Codec ? SwfVideoCodec::Vp6 : SwfVideoCodec::SorensonSpark;
    CByteWriter out(record_);
    out.Text(kSwfSignature);         // signature: uncompressed
    out.U8(8);                       // version
    out.U32Le(kSwfLengthPlaceholder); // file length, the real one written by Close
    // The stage starts at the origin and covers the whole video: players and tools expect that
    // form, and the video placed at the origin then fills it exactly.
    const int fieldBits = StageFieldBits(stageWidth, stageHeight);
    // The bit writer appends to record_ after the signature, version and length, and Align pads
    // the last byte before the frame rate.
    CSwfBitWriter stage(record_);
    stage.Put(static_cast<std::uint32_t>(fieldBits), 5);          // stage rectangle: bits per field
    stage.Put(0, fieldBits);                                      // Xmin
    stage.Put(Twips(kSwfTwipsPerPixel * stageWidth), fieldBits);  // Xmax
    stage.Put(0, fieldBits);                                      // Ymin
    stage.Put(Twips(kSwfTwipsPerPixel * stageHeight), fieldBits); // Ymax
    stage.Align();
    out.U8(static_cast<std::uint32_t>(std::clamp(fraction, 0, 255))); // frame rate, 8.8: fraction
    // Rates of 256 or more are stored as 255 whole frames.
    out.U8(static_cast<std::uint32_t>(std::min(wholeFrames, 255)));   // frame rate, 8.8: whole frames
    // A 16-bit field; CheckSettings keeps an SWF's frame count within kSwfLargestFrameCount.
    out.U16Le(static_cast<std::uint32_t>(frameCount_));               // frame count
    out.U16Le(SwfTagHeader(SwfTag::SetBackgroundColor, 3));
    out.U8(0);                                                        // red
    out.U8(0);                                                        // green
    out.U8(0);                                                        // blue
    // The length is 10: id 2, frames 2, width 2, height 2, flags 1 and codec 1.
    out.U16Le(SwfTagHeader(SwfTag::DefineVideoStream, 10));
    out.U16Le(kSwfVideoCharacterId);                                   // character id
    out.U16Le(static_cast<std::uint32_t>(frameCount_));               // number of frames
    out.U16Le(static_cast<std::uint32_t>(width_));                    // width
    out.U16Le(static_cast<std::uint32_t>(height_));                   // height
    out.U8(0x05);                       // flags: deblocking level 1, smoothing on
    out.U8(static_cast<std::uint32_t>(codec)); // codec id
}

SIoResult CVideoStreamWriter::WriteFrame(int index, const CRgbImage& frame) {
    // Only three-byte pixels are accepted; CVideoFrameSink drops alpha before calling.
    if (frame.Channels() != 3) {
        return SIoResult::Failure("Video frames must have 3 bytes a pixel.");
    }
    return WriteFrame(index, frame.Bits(), frame.Width(), frame.Height());
}

SIoResult CVideoStreamWriter::WriteFrame(int index, const std::uint8_t* bgrTopDown, int width, int height) {
    if (!IsOpen()) {
        return SIoResult::Failure(kNotOpen);
    }
    // After any failure every frame is refused with the first error.
    if (failed_) {
        return Outcome();
    }
    if (bgrTopDown == nullptr || width != width_ || height != height_) {
        return SIoResult::Failure("A frame of " + SizeText(width, height) + " pixels cannot go into " +
                                  SizeText(width_, height_) + " video.");
    }
    // An out-of-order or extra frame is refused without setting failed_, so the writer can still
    // take the frame that is due.
    if (index != nextIndex_ || index >= frameCount_) {
        return SIoResult::Failure("Frame " + std::to_string(index) + " arrived where frame " +
                                  std::to_string(nextIndex_) + " of " + std::to_string(frameCount_) +
                                  " was due.");
    }
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    bool keyFrame = false;
    // An encoder failure is sticky: the file is discarded on Close.
    if (!EncodeFrame(index, bgrTopDown, payload, payloadSize, keyFrame)) {
        Fail("Frame " + std::to_string(index) + " could not be encoded.");
        return Outcome();
    }
    record_.clear();
    if (flv_) {
        WriteFlvVideoTag(index, payload, payloadSize, keyFrame);
    } else {
        WriteSwfFrame(index, payload, payloadSize);
    }
    // Write records any write error in failed_, and Outcome returns it. A tag that failed to build
    // leaves record_ empty, and failed_ is already set.
    Write(record_);
    ++nextIndex_;
    return Outcome();
}

bool CVideoStreamWriter::EncodeFrame(int index, const std::uint8_t* bgrTopDown, const std::uint8_t*& payload,
                                     std::size_t& payloadSize, bool& keyFrame) {
    if (codec_ == kVp6Codec) {
        // The key-frame interval went to the VP6 configuration in StartVp6; keyFrame is whatever
        // Compress leaves in it.
        if (!vp6_->Compress(bgrTopDown, keyFrame)) {
            return false;
        }
        payload = vp6_->Output();
        payloadSize = vp6_->OutputSize();
        return true;
    }
    // Converts the BGR frame into the YUV picture buffer, 3 bytes a pixel.
    CH263Encoder::ConvertToYuv(width_, height_, bgrTopDown, 3, picture_.data());
    // With an interval of 5, frames 0, 5, 10 … are intra coded, and the others are predicted from
    // the frame before.
    keyFrame = index % keyFrameInterval_ == 0;
    const bool encoded =
        keyFrame ? encoder_.EncodeIntra(width_, height_, picture_.data(), quantiser_, kDeblocking)
                 : encoder_.EncodeInter(picture_.data(), quantiser_, kDeblocking, kSearchRange, false);
    // Output is taken whatever the result; the caller ignores it when encoded is false.
    payload = encoder_.Output();
    payloadSize = encoder_.OutputSize();
    return encoded;
}

void CVideoStreamWriter::WriteFlvVideoTag(int index, const std::uint8_t* payload, std::size_t payloadSize,
                                          bool keyFrame) {
    // VP6 in FLV carries one byte before the frame: the columns and rows to crop from the
    // 16-pixel-aligned coded size.
    const bool vp6 = codec_ == kVp6Codec;
    // One byte holds the frame type and codec id; VP6 adds the crop byte.
    const std::size_t headerBytes = vp6 ? 2 : 1;
    // The limit is reduced by the header bytes rather than added to the payload, so the size_t sum
    // cannot overflow.
    if (payloadSize > kLargestFlvDataSize - headerBytes) {
        Fail("Frame " + std::to_string(index) + " is too large for an FLV tag.");
        return;
    }
    const auto dataSize = static_cast<std::uint32_t>(payloadSize + headerBytes);
    // Timestamps past 2^24 ms (4.6 hours) go on in the extension byte; 32 bits end at 49 days.
    const double milliseconds = index * 1000.0 / framesPerSecond_;
    if (milliseconds > std::numeric_limits<std::uint32_t>::max()) {
        Fail("Frame " + std::to_string(index) + " comes too late for an FLV timestamp.");
        return;
    }
    const auto timestamp = static_cast<std::uint32_t>(milliseconds);
    CByteWriter out(record_);
    out.U32Be(previousTagSize_);                      // previous tag size
    out.U8(9);                                        // tag type: video
    out.U24Be(dataSize);                              // data size
    // The low 24 bits go in the timestamp field, and bits 24 to 31 go in the extension byte.
    out.U24Be(timestamp & 0xFFFFFF);                  // timestamp in milliseconds
    out.U8(timestamp >> 24);                          // timestamp extension
    out.U24Be(0);                                     // stream id
    // In the high nibble, 1 marks a key frame and 2 an inter frame; in the low nibble, codec 2 is
    // Sorenson H.263 and 4 is VP6.
    out.U8((keyFrame ? 0x10 : 0x20) | (vp6 ? 4 : 2)); // frame type, codec id
    if (vp6) {
        // Width 100 and height 75 code as 112 × 80, so the byte is (12 << 4) | 5 = 0xC5; each
        // difference is below 16.
        out.U8(static_cast<std::uint32_t>(((RoundUpTo16(width_) - width_) << 4) |
                                          (RoundUpTo16(height_) - height_))); // crop
    }
    out.Bytes(payload, payloadSize);
    // Kept for the start of the next tag, or for the final size that Close writes.
    previousTagSize_ = 11 + dataSize;
}

void CVideoStreamWriter::WriteSwfFrame(int index, const std::uint8_t* payload, std::size_t payloadSize) {
    // The length also counts the 4 bytes of stream id and frame number, so the payload must leave
    // room for them in 32 bits.
    if (payloadSize > std::numeric_limits<std::uint32_t>::max() - 4) {
        Fail("Frame " + std::to_string(index) + " is too large for an SWF tag.");
        return;
    }
    CByteWriter out(record_);
    // The long tag form is used because a frame's payload can exceed the short form's length.
    out.U16Le(SwfTagHeader(SwfTag::VideoFrame, kSwfLongTagLength));
    out.U32Le(static_cast<std::uint32_t>(payloadSize + 4)); // length
    out.U16Le(kSwfVideoCharacterId);                         // stream id
    out.U16Le(static_cast<std::uint32_t>(index));           // frame number
    out.Bytes(payload, payloadSize);
    // The first frame places the video character at the origin; each later frame moves it and sets
    // the ratio to the frame index, which selects the frame shown.
    if (index == 0) {
        // The length is 10: flags 1, depth 2, id 2 and a 5-byte matrix of 1+1+5+16+16 = 39 bits
        // padded to 40.
        out.U16Le(SwfTagHeader(SwfTag::PlaceObject2, 10));
        out.U8(kSwfPlaceHasMatrix | kSwfPlaceHasCharacter);
        out.U16Le(kSwfDisplayDepth);     // depth
        out.U16Le(kSwfVideoCharacterId); // character id
        CSwfBitWriter matrix(record_);
        matrix.PutBit(false);        // has scale
        matrix.PutBit(false);        // has rotate
        matrix.Put(kSwfFieldBits, 5); // translate bits
        matrix.Put(0, kSwfFieldBits); // translate x
        matrix.Put(0, kSwfFieldBits); // translate y
        matrix.Align();
    } else {
        // The length is 5: flags 1, depth 2 and ratio 2.
        out.U16Le(SwfTagHeader(SwfTag::PlaceObject2, 5));
        out.U8(kSwfPlaceMove | kSwfPlaceHasRatio);
        out.U16Le(kSwfDisplayDepth);                   // depth
        out.U16Le(static_cast<std::uint32_t>(index)); // ratio
    }
    out.U16Le(SwfTagHeader(SwfTag::ShowFrame, 0));
}

SIoResult CVideoStreamWriter::Close() {
    if (!IsOpen()) {
        return SIoResult::Failure(kNotOpen);
    }
    // An FLV file ends with the size of its last tag; an SWF ends with the End tag.
    record_.clear();
    CByteWriter out(record_);
    if (flv_) {
        out.U32Be(previousTagSize_); // size of the last tag
    } else {
        out.U16Le(SwfTagHeader(SwfTag::End, 0));
    }
    Write(record_);
    // The encoders and the picture buffer are released whether or not the run failed.
    encoder_.Reset();
    vp6_.reset();
    picture_ = {};
    if (!flv_) {
        FixSwfLength();
    }
    // The file is closed even after a failure. A close error replaces the message only when it is
    // the first failure.
    if (std::fclose(file_) != 0) {
        Fail("Cannot finish " + path_ + ": " + SystemError());
    }
    file_ = nullptr;
    // A failed file is discarded rather than committed; a failed commit becomes the run's error.
    if (failed_) {
        replacing_.Discard();
    } else if (const SIoResult committed = replacing_.Commit(); !committed) {
        Fail("Cannot finish " + path_ + ": " + committed.message);
    }
    return Outcome();
}

// The length field is written in place once the size is known.
void CVideoStreamWriter::FixSwfLength() {
    if (failed_) {
        return;
    }
    // Flushes first, so ftello counts the buffered bytes too.
    if (std::fflush(file_) != 0) {
        Fail("Cannot write " + path_ + ": " + SystemError());
        return;
    }
    const off_t size = ftello(file_);
    // The SWF length field is 32 bits.
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::uint32_t>::max()) {
        Fail(path_ + " is too large for an SWF movie.");
        return;
    }
    record_.clear();
    CByteWriter(record_).U32Le(static_cast<std::uint32_t>(size)); // file length
    // Offset 4 is past the three-byte signature and the version byte, where the placeholder length
    // was written.
    if (fseeko(file_, 4, SEEK_SET) != 0) {
        Fail("Cannot write " + path_ + ": " + SystemError());
        return;
    }
    Write(record_);
}

void CVideoStreamWriter::Write(const std::vector<std::uint8_t>& bytes) {
    // Does nothing after a failure, so only the first error is kept and no more bytes reach the
    // file.
    if (failed_ || bytes.empty()) {
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        Fail("Cannot write " + path_ + ": " + SystemError());
    }
}

bool CVideoStreamWriter::Fail(const std::string& message) {
    // Keeps the first message. Returning false lets a caller return the result of Fail directly.
    if (!failed_) {
        error_ = message;
    }
    failed_ = true;
    return false;
}

SIoResult CVideoStreamWriter::Outcome() const {
    return failed_ ? SIoResult::Failure(error_) : SIoResult::Success();
}
