#pragma once

#include "base/ReplacingFile.h"
#include "publish/AviCodecs.h"
#include "publish/FlushAhead.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// What the stream header and the stream format of the one video stream say.
struct SAviStreamInfo {
    std::uint32_t handler = kUncompressedFourcc; // fccHandler: the compressor or 'DIB '
    std::uint32_t scale = kAviStreamScale;       // rate / scale = frames per second
    std::uint32_t rate = 0;
    std::int32_t quality = -1;             // 0..10000, -1 default
    SDibHeader format;                      // stream format: the frames as stored
    std::vector<std::uint8_t> formatExtra; // codec data following the header in the format
    std::string name = "Video";            // stream name
};

// Writes a standard AVI file with one video stream. The file starts as a plain AVI (RIFF 'AVI ',
// 'idx1' index); once a RIFF part would pass the part limit (1 GiB unless told otherwise) the
// stream goes on in OpenDML 'AVIX' parts, each part gets a standard index 'ix00' and the stream
// header a super index 'indx', so the file stays readable beyond 1 GiB.
// Every write is checked: after the first failure every call returns false. The file is written
// under a temporary name beside path and takes its place only when Close completes it and it is on
// the disk; a failure or a writer destroyed before Close leaves what was at path before. The disk
// is kept writing while the frames come (CFlushAhead), so that Close does not wait for all of it.
class CAviFileWriter {
public:
    static constexpr std::uint64_t kDefaultRiffPartLimit = std::uint64_t{1} << 30;
    // Entries reserved in the super index: 256 parts of 1 GiB.
    static constexpr std::uint32_t kMaxRiffParts = 256;

    // Parts are kept below riffPartLimit, which is capped at the 1 GiB default.
    explicit CAviFileWriter(std::uint64_t riffPartLimit = kDefaultRiffPartLimit);
    ~CAviFileWriter();
    CAviFileWriter(const CAviFileWriter&) = delete;
    CAviFileWriter& operator=(const CAviFileWriter&) = delete;

    // Creates the (temporary) file and writes the headers. Fails when already open, when the file
    // cannot be created or the headers cannot be written; the message is the cause only, empty
    // when the file system gave no reason.
    SIoResult Open(const std::string& path, const SAviStreamInfo& info);
    // Appends one frame as the stream's next sample.
    bool WriteFrame(const std::uint8_t* data, std::size_t size, bool keyFrame);
    // Ends the last part, writes the indexes and the final counts and puts the file in place.
    // False when not open or when anything could not be written.
    bool Close();
    // Stops writing, leaving the file at the path as it was before Open.
    void Abandon();

    bool IsOpen() const { return file_ != nullptr; }
    std::uint32_t FrameCount() const { return totalFrames_; }
    std::uint32_t RiffPartCount() const { return riffParts_; }

private:
    struct SChunkEntry {
        std::uint64_t position; // of the chunk header in the file
        std::uint32_t size;     // of the data, without the header and padding
        bool keyFrame;
    };
    struct SPartIndexEntry {
        std::uint64_t position; // of the part's 'ix00' chunk
        std::uint32_t size;     // of that chunk, header included
        std::uint32_t frames;
    };

    class Buffer;

    std::vector<std::uint8_t> BuildHeaders() const;
    void AppendMainHeader(Buffer& buffer) const;
    void AppendStreamList(Buffer& buffer) const;
    void AppendStreamHeader(Buffer& buffer) const;
    void AppendStreamFormat(Buffer& buffer) const;
    void AppendSuperIndex(Buffer& buffer) const;
    void AppendOpenDmlHeader(Buffer& buffer) const;
    std::vector<std::uint8_t> BuildLegacyIndex() const;
    std::vector<std::uint8_t> BuildPartIndex() const;
    std::uint32_t MicroSecondsPerFrame() const;
    std::uint32_t MaxBytesPerSecond() const;
    std::uint64_t PartSizeWith(std::uint64_t chunkBytes) const;
    bool StartNextPart();
    bool EndPart(bool withPartIndex);
    bool Write(const void* data, std::size_t size);
    bool WriteAt(std::uint64_t position, const std::vector<std::uint8_t>& bytes);
    bool FinishFile();
    // Marks the writer failed, keeping the first cause the system gave.
    void NoteFailure();

    std::uint64_t riffPartLimit_;
    CReplacingFile replacing_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<CFlushAhead> flushAhead_; // of file_, while it is open
    bool failed_ = false;
    std::string error_; // the first cause the system gave
    SAviStreamInfo info_;
    std::uint32_t chunkId_ = 0;
    std::uint64_t position_ = 0; // end of the data written so far
    std::uint32_t riffParts_ = 0;
    std::uint64_t riffStart_ = 0; // current part's 'RIFF' header
    std::uint64_t moviStart_ = 0; // current part's 'movi' list header
    std::vector<SChunkEntry> partChunks_;
    std::vector<SPartIndexEntry> partIndexes_;
    std::uint32_t totalFrames_ = 0;
    std::uint32_t firstPartFrames_ = 0;
    std::uint32_t firstRiffSize_ = 0;
    std::uint32_t firstMoviSize_ = 0;
    std::uint32_t largestChunk_ = 0;
};
