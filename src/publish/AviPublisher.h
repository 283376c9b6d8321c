#pragma once

#include "base/IoResult.h"
#include "publish/AviCodecs.h"
#include "publish/AviFileWriter.h"
#include "publish/VideoEncoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Writes the published frames into an AVI file, uncompressed or through a compressor of the AVI
// registry. The file takes the place of what was at the path only when Close completes it: any
// failure of WriteFrame, or a publisher destroyed before Close, leaves the old file as it was.
class CAviPublisher {
public:
    // riffPartLimit: see CAviFileWriter; only tests need another value than the default.
    explicit CAviPublisher(std::uint64_t riffPartLimit = CAviFileWriter::kDefaultRiffPartLimit);
    ~CAviPublisher();
    CAviPublisher(const CAviPublisher&) = delete;
    CAviPublisher& operator=(const CAviPublisher&) = delete;

    // Opens the file for frameCount frames of the header's layout at framesPerSecond.
    // codec: 0 or 'DIB ' uncompressed, else a compressor FOURCC; quality 0..10000 (negative:
    // default); a key frame every keyFrameRate frames (0: as few as possible, negative: default).
    // The data rate is kept by the settings only: the compressors here are steered by quality.
    // Fails when the folder cannot take the file, the compressor is unknown or refuses the frames,
    // or the file cannot be created (also: no path, the writer open, a frame rate that is not
    // positive, a header beyond what AVI carries); the message says why, in the words the user is
    // shown after the file's path ("the folder /out does not exist").
    SIoResult Open(const std::string& path, const SDibHeader& header, int frameCount, float framesPerSecond,
                   std::uint32_t codec, int quality, int keyFrameRate, int dataRate);
    // Appends one frame: width x height pixels of B,G,R(,A) as the header says, rows bottom-up.
    // False (and the writer closed) when not open, when the announced frame count is exceeded, or
    // when the frame cannot be compressed or written.
    bool WriteFrame(const std::uint8_t* pixels);
    // False when not open or when the file could not be completed.
    bool Close();
    // Stops without completing the file.
    void Abandon();

    bool IsOpen() const { return open_; }
    int FramesWritten() const { return framesWritten_; }

private:
    SIoResult CheckRequest(const std::string& path, const SDibHeader& header, std::uint32_t rate,
                           std::uint32_t codec) const;
    bool OpenCompressor(std::uint32_t codec, const SDibHeader& header, std::uint32_t rate, int quality,
                        int keyFrameRate, SAviStreamInfo& info);
    bool WriteUncompressed(const std::uint8_t* pixels);
    bool FailWrite();

    bool open_ = false;
    int maxFrames_ = 0;
    int framesWritten_ = 0;
    int height_ = 0;
    std::size_t rowBytes_ = 0;       // of the frames handed in
    std::size_t storedRowBytes_ = 0; // of the frames stored uncompressed
    std::vector<std::uint8_t> paddedFrame_;
    std::unique_ptr<CVideoEncoder> encoder_; // none when uncompressed
    CVideoEncoder::PacketSink sink_;
    CAviFileWriter file_;
};
