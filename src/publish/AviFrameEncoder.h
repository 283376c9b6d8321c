#pragma once

#include "publish/AviCodecs.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// One compressor of the AVI registry at work: converts bottom-up B,G,R(,A) frames into the
// encoder's pixel layout and encodes them with libavcodec, single-threaded and bit-exact, so the
// same frames always give the same bytes.
class CAviFrameEncoder {
public:
    // Receives each finished packet in order; returns false to stop on a write error.
    using PacketSink = std::function<bool(const std::uint8_t* data, std::size_t size, bool keyFrame)>;

    // Frame rate (frames per aviStreamScale seconds) used when only the encoder's acceptance is asked.
    static constexpr std::uint32_t defaultRate = 25 * aviStreamScale;

    CAviFrameEncoder();
    ~CAviFrameEncoder();
    CAviFrameEncoder(const CAviFrameEncoder&) = delete;
    CAviFrameEncoder& operator=(const CAviFrameEncoder&) = delete;

    // Opens the encoder for frames of the input header at rate frames per aviStreamScale seconds.
    // quality 0..10000 (10000 best; negative: the usual default); a key frame every keyFrameRate
    // frames (0: as rarely as the encoder allows; negative: the encoder's default).
    // False when the compressor cannot take these frames.
    bool Open(const AviCompressor& compressor, const DibHeader& input, std::uint32_t rate, int quality,
              int keyFrameRate);
    // Converts and encodes one frame of the input header's layout; hands finished packets to sink.
    bool Encode(const std::uint8_t* pixels, const PacketSink& sink);
    // Ends the sequence and hands the packets the encoder still holds to sink.
    bool Flush(const PacketSink& sink);

    // The stream format: the BITMAPINFOHEADER of the coded frames and the codec's extra data,
    // which follows the header in the stream format chunk.
    const DibHeader& OutputFormat() const { return outputFormat_; }
    const std::vector<std::uint8_t>& ExtraData() const { return extraData_; }

private:
    struct ContextDeleter {
        void operator()(AVCodecContext* context) const;
    };
    struct FrameDeleter {
        void operator()(AVFrame* frame) const;
    };
    struct PacketDeleter {
        void operator()(AVPacket* packet) const;
    };
    struct ConverterDeleter {
        void operator()(SwsContext* converter) const;
    };

    bool OpenCodec(const AviCompressor& compressor, const DibHeader& input, std::uint32_t rate, int quality,
                   int keyFrameRate);
    bool OpenConverter(const AviCompressor& compressor, const DibHeader& input);
    void ConvertToYuv(const std::uint8_t* pixels);
    void CopyIntoRgbFrame(const std::uint8_t* pixels);
    bool Drain(const PacketSink& sink);
    void KeepStreamFormat(const AviCompressor& compressor, const DibHeader& input);

    std::unique_ptr<AVCodecContext, ContextDeleter> context_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<SwsContext, ConverterDeleter> converter_;
    int inputBytesPerPixel_ = 0;
    int frameQuality_ = 0; // the encoder's lambda per frame, 0 when the encoder chooses
    std::int64_t nextFrameIndex_ = 0;
    bool flushed_ = false;
    DibHeader outputFormat_;
    std::vector<std::uint8_t> extraData_;
};
