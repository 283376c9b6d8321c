#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CScalerInput;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// What a libavcodec encoder is asked to do, whatever container receives its packets.
struct SVideoEncoding {
    const char* encoderName = nullptr; // libavcodec encoder
    const char* pixelFormat = nullptr; // the encoder's input layout (libavutil name)
    bool fullRangeYuv = false;         // YUV samples span 0..255 (JPEG) instead of 16..235
    bool quantiserQuality = false;     // quality is turned into a fixed quantiser scale
    int width = 0;
    int height = 0;
    bool withAlpha = false; // the frames handed in are B,G,R,A rather than B,G,R
    // rate / timeScale frames per second.
    std::uint32_t timeScale = 1;
    std::uint32_t rate = 0;
    // 0..10000 (10000 best; negative: the usual default).
    int quality = -1;
    // A key frame every keyFrameRate frames (0: as rarely as the encoder allows; negative: the
    // encoder's default).
    int keyFrameRate = -1;
};

// A libavcodec encoder at work for any container: converts bottom-up B,G,R(,A) frames into the
// encoder's pixel layout and encodes them single-threaded and bit-exact, so the same frames always
// give the same bytes. Frames leave in display order (no B-frames).
class CVideoEncoder {
public:
    // Receives each finished packet in order; returns false to stop on a write error.
    using PacketSink = std::function<bool(const std::uint8_t* data, std::size_t size, bool keyFrame)>;

    CVideoEncoder();
    ~CVideoEncoder();
    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    // False when the encoder is missing or cannot take these frames.
    bool Open(const SVideoEncoding& encoding);
    // Converts and encodes one frame of the opened size and layout; hands finished packets to sink.
    bool Encode(const std::uint8_t* pixels, const PacketSink& sink);
    // Ends the sequence and hands the packets the encoder still holds to sink.
    bool Flush(const PacketSink& sink);

    // The codec's extra data, which a container stores with the stream's format.
    const std::vector<std::uint8_t>& ExtraData() const { return extraData_; }
    // Bits per pixel of the coded frames as the encoder describes them; 0 when it says nothing.
    int BitsPerCodedSample() const { return bitsPerCodedSample_; }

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

    bool OpenCodec(const SVideoEncoding& encoding);
    bool OpenConverter(const SVideoEncoding& encoding);
    void ConvertToYuv(const std::uint8_t* pixels);
    void CopyIntoRgbFrame(const std::uint8_t* pixels);
    bool Drain(const PacketSink& sink);

    std::unique_ptr<AVCodecContext, ContextDeleter> context_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<SwsContext, ConverterDeleter> converter_;
    std::unique_ptr<CScalerInput> input_;
    int inputBytesPerPixel_ = 0;
    int frameQuality_ = 0; // the encoder's lambda per frame, 0 when the encoder chooses
    std::int64_t nextFrameIndex_ = 0;
    bool flushed_ = false;
    std::vector<std::uint8_t> extraData_;
    int bitsPerCodedSample_ = 0;
};
