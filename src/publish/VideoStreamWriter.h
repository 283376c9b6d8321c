#pragma once

#include "base/IoResult.h"
#include "base/ReplacingFile.h"
#include "publish/H263Encoder.h"
#include "publish/Vp6Codec.h"
#include "swf/SwfFormat.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CRgbImage;

// Writes the SWF and FLV publish formats: one video stream of Sorenson Spark pictures from
// CH263Encoder or of VP6 pictures from CVP6Codec. Open, then WriteFrame for frames 0, 1, 2, ...
// in order, then Close. Every write is checked: after a failure every call fails with the message
// of the first (naming the file or the frame, and the cause). The file is written under a temporary name
// beside its path and replaces what was there only when Close completes it; a failure, or destroying an open
// writer, leaves the old file as it was.
class CVideoStreamWriter {
public:
    static constexpr int kSorensonCodec = 0; // VideoCodec
    static constexpr int kVp6Codec = 1;
    static constexpr int kLargestSwfSide = kSwfLargestStageSide;
    static constexpr int kLargestSorensonSide = 65535;
    // The most the publish settings allow (10000 × 10000); the encoder's buffers take about
    // eight bytes a pixel.
    static constexpr std::int64_t kLargestFramePixels = 100'000'000;

    CVideoStreamWriter() = default;
    ~CVideoStreamWriter();
    CVideoStreamWriter(const CVideoStreamWriter&) = delete;
    CVideoStreamWriter& operator=(const CVideoStreamWriter&) = delete;

    // Where the VP6 compressor keeps its file (tempCodec.dat); the run's scratch folder unless
    // set.
    void SetScratchFolder(const std::string& folder) { scratchFolder_ = folder; }

    // Checks the settings, creates the file and writes the header. Fails, with nothing created,
    // when the settings cannot be written (size, frame count, frame rate, VP6 without a
    // compressor) or the writer is already open; fails when the file cannot be created or written.
    SIoResult Open(const std::string& path, float framesPerSecond, int frameCount, int width, int height,
                   int keyFrameInterval, int quantiser, bool flv, int bitRate, int codec);
    // Codes frame index (the next one in order, below the frame count): width × height pixels of
    // 3 bytes B, G, R, top row first, of the size given to Open.
    SIoResult WriteFrame(int index, const std::uint8_t* bgrTopDown, int width, int height);
    // The same for a 3-channel picture holding B, G, R bytes, top row first.
    SIoResult WriteFrame(int index, const CRgbImage& frame);
    // Finishes the file: the FLV's last tag size, or the SWF's End tag and its real length.
    // Fails when it was not open or anything could not be written.
    SIoResult Close();

    bool IsOpen() const { return file_ != nullptr; }

private:
    std::string CheckSettings(float framesPerSecond, int frameCount, int width, int height, bool flv,
                              int codec) const;
    SIoResult StartVp6(int bitRate);
    void WriteHeader();
    void WriteFlvHeader();
    void WriteSwfHeader();
    bool EncodeFrame(int index, const std::uint8_t* bgrTopDown, const std::uint8_t*& payload,
                     std::size_t& payloadSize, bool& keyFrame);
    void WriteFlvVideoTag(int index, const std::uint8_t* payload, std::size_t payloadSize, bool keyFrame);
    void WriteSwfFrame(int index, const std::uint8_t* payload, std::size_t payloadSize);
    void Write(const std::vector<std::uint8_t>& bytes);
    void FixSwfLength();
    // Marks the writer failed, keeping the first message.
    bool Fail(const std::string& message);
    // Success, or the first failure once one happened.
    SIoResult Outcome() const;

    std::string path_;
    float framesPerSecond_ = 0.0f;
    int frameCount_ = 0;
    int width_ = 0;
    int height_ = 0;
    int keyFrameInterval_ = 1;
    int quantiser_ = 1;
    int codec_ = kSorensonCodec;
    bool flv_ = false;
    std::uint32_t previousTagSize_ = 0;
    int nextIndex_ = 0;
    bool failed_ = false;
    std::string error_; // the first failure's message
    std::string scratchFolder_;
    std::unique_ptr<CVP6Codec> vp6_;
    CH263Encoder encoder_;
    std::vector<std::uint8_t> picture_;
    std::vector<std::uint8_t> record_; // the tag being written
    CReplacingFile replacing_;
    std::FILE* file_ = nullptr;
};
