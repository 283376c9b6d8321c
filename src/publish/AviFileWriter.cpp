#include "publish/AviFileWriter.h"

#include "image/ByteWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint32_t kRiffId = MakeFourcc('R', 'I', 'F', 'F');
constexpr std::uint32_t kListId = MakeFourcc('L', 'I', 'S', 'T');
constexpr std::uint32_t kJunkId = MakeFourcc('J', 'U', 'N', 'K');
constexpr std::uint32_t kAviForm = MakeFourcc('A', 'V', 'I', ' ');
constexpr std::uint32_t kAviExtensionForm = MakeFourcc('A', 'V', 'I', 'X');
constexpr std::uint32_t kHeaderListType = MakeFourcc('h', 'd', 'r', 'l');
constexpr std::uint32_t kMainHeaderId = MakeFourcc('a', 'v', 'i', 'h');
constexpr std::uint32_t kStreamListType = MakeFourcc('s', 't', 'r', 'l');
constexpr std::uint32_t kStreamHeaderId = MakeFourcc('s', 't', 'r', 'h');
constexpr std::uint32_t kStreamFormatId = MakeFourcc('s', 't', 'r', 'f');
constexpr std::uint32_t kStreamNameId = MakeFourcc('s', 't', 'r', 'n');
constexpr std::uint32_t kSuperIndexId = MakeFourcc('i', 'n', 'd', 'x');
constexpr std::uint32_t kOpenDmlListType = MakeFourcc('o', 'd', 'm', 'l');
constexpr std::uint32_t kOpenDmlHeaderId = MakeFourcc('d', 'm', 'l', 'h');
constexpr std::uint32_t kMoviListType = MakeFourcc('m', 'o', 'v', 'i');
constexpr std::uint32_t kLegacyIndexId = MakeFourcc('i', 'd', 'x', '1');
constexpr std::uint32_t kPartIndexId = MakeFourcc('i', 'x', '0', '0');
constexpr std::uint32_t kVideoStreamType = MakeFourcc('v', 'i', 'd', 's');
constexpr std::uint32_t kUncompressedChunkId = MakeFourcc('0', '0', 'd', 'b');
constexpr std::uint32_t kCompressedChunkId = MakeFourcc('0', '0', 'd', 'c');

constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kAvifIsInterleaved = 0x100;
constexpr std::uint32_t kAviifKeyFrame = 0x10;
constexpr std::uint8_t kIndexOfIndexes = 0x00;
constexpr std::uint8_t kIndexOfChunks = 0x01;
constexpr std::uint32_t kDeltaFrameBit = 0x80000000u;

constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint64_t kSuperIndexHeaderBytes = 24;
constexpr std::uint64_t kSuperIndexEntryBytes = 16;
constexpr std::uint64_t kPartIndexHeaderBytes = 24;
constexpr std::uint64_t kPartIndexEntryBytes = 8;
constexpr std::uint64_t kLegacyIndexEntryBytes = 16;
constexpr std::size_t kOpenDmlReservedBytes = 244;

std::uint64_t PaddedChunkBytes(std::uint64_t dataSize) {
    return kChunkHeaderBytes + dataSize + (dataSize & 1);
}

// Closes the descriptor of a file that was just replaced on a thread of its own. Held open over
// the rename, the replaced file goes only with this close, when the system frees its blocks:
// about 50 ms for a movie of 150 MB, which the run need not wait for.
void CloseInBackground(int descriptor) {
    if (descriptor >= 0) {
        std::thread([descriptor] { ::close(descriptor); }).detach();
    }
}

} // namespace

// Little-endian bytes with RIFF chunks whose sizes are filled in when they end.
class CAviFileWriter::Buffer {
public:
    void U8(std::uint8_t value) { CByteWriter(bytes_).U8(value); }
    void U16(std::uint16_t value) { CByteWriter(bytes_).U16Le(value); }
    void U32(std::uint32_t value) { CByteWriter(bytes_).U32Le(value); }
    void U64(std::uint64_t value) { CByteWriter(bytes_).U64Le(value); }
    void Zeros(std::size_t count) { CByteWriter(bytes_).Zeros(count); }
    void Append(const std::vector<std::uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }

    // Starts a chunk; returns where its size goes, for EndChunk.
    std::size_t BeginChunk(std::uint32_t id) {
        U32(id); // chunk id
        const std::size_t sizeField = bytes_.size();
        U32(0); // chunk size, filled in by EndChunk
        return sizeField;
    }
    std::size_t BeginList(std::uint32_t listType) {
        const std::size_t sizeField = BeginChunk(kListId);
        U32(listType); // list type
        return sizeField;
    }
    // Fills in the size of the chunk begun at sizeField and pads it to an even length.
    void EndChunk(std::size_t sizeField) {
        const auto size = static_cast<std::uint32_t>(bytes_.size() - sizeField - 4);
        for (int i = 0; i < 4; ++i) {
            bytes_[sizeField + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        if ((size & 1) != 0) {
            U8(0); // padding
        }
    }

    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

CAviFileWriter::CAviFileWriter(std::uint64_t riffPartLimit)
    : riffPartLimit_(std::min(riffPartLimit, kDefaultRiffPartLimit)) {
}

CAviFileWriter::~CAviFileWriter() {
    Abandon();
}

SIoResult CAviFileWriter::Open(const std::string& path, const SAviStreamInfo& info) {
    if (file_ != nullptr || info.rate == 0 || info.scale == 0) {
        return SIoResult::Failure();
    }
    error_.clear();
    if (const SIoResult created = replacing_.Create(path); !created) {
        return created;
    }
    file_ = std::fopen(replacing_.TemporaryPath().c_str(), "wb");
    if (file_ == nullptr) {
        const SIoResult failure = SIoResult::SystemFailure();
        replacing_.Discard();
        return failure;
    }
    flushAhead_ = std::make_unique<CFlushAhead>(fileno(file_));
    failed_ = false;
    info_ = info;
    chunkId_ = info.format.compression == 0 ? kUncompressedChunkId : kCompressedChunkId;
    position_ = 0;
    riffParts_ = 1;
    riffStart_ = 0;
    partChunks_.clear();
    partIndexes_.clear();
    totalFrames_ = firstPartFrames_ = firstRiffSize_ = firstMoviSize_ = largestChunk_ = 0;
    const std::vector<std::uint8_t> headers = BuildHeaders();
    moviStart_ = headers.size() - 12;
    if (!Write(headers.data(), headers.size())) {
        Abandon();
        return SIoResult::Failure(error_);
    }
    return SIoResult::Success();
}

bool CAviFileWriter::WriteFrame(const std::uint8_t* data, std::size_t size, bool keyFrame) {
    if (file_ == nullptr || failed_ || (data == nullptr && size > 0) || size >= kDeltaFrameBit) {
        return false;
    }
    if (!partChunks_.empty() && PartSizeWith(PaddedChunkBytes(size)) > riffPartLimit_ && !StartNextPart()) {
        return false;
    }
    Buffer header;
    header.U32(chunkId_);                         // chunk id: stream 00, video data
    header.U32(static_cast<std::uint32_t>(size)); // chunk size
    partChunks_.push_back({position_, static_cast<std::uint32_t>(size), keyFrame});
    const std::uint8_t padding = 0;
    if (!Write(header.Bytes().data(), header.Bytes().size()) || !Write(data, size) ||
        ((size & 1) != 0 && !Write(&padding, 1))) {
        return false;
    }
    ++totalFrames_;
    largestChunk_ = std::max(largestChunk_, static_cast<std::uint32_t>(size));
    return true;
}

bool CAviFileWriter::Close() {
    if (file_ == nullptr) {
        return false;
    }
    if (!failed_ && EndPart(riffParts_ > 1)) {
        WriteAt(0, BuildHeaders());
    }
    if (!FinishFile()) {
        replacing_.Discard();
        return false;
    }
    const int replaced = ::open(replacing_.TargetPath().c_str(), O_RDONLY | O_CLOEXEC); // none: -1
    const SIoResult committed = replacing_.Commit();
    CloseInBackground(replaced);
    return committed.succeeded;
}

std::vector<std::uint8_t> CAviFileWriter::BuildHeaders() const {
    Buffer buffer;
    buffer.U32(kRiffId);         // RIFF
    buffer.U32(firstRiffSize_); // RIFF size, known once the first part ends
    buffer.U32(kAviForm);        // form type
    const std::size_t headerList = buffer.BeginList(kHeaderListType);
    AppendMainHeader(buffer);
    AppendStreamList(buffer);
    AppendOpenDmlHeader(buffer);
    buffer.EndChunk(headerList);
    buffer.U32(kListId);         // LIST
    buffer.U32(firstMoviSize_); // list size, known once the first part ends
    buffer.U32(kMoviListType);   // list type
    return std::move(buffer.Bytes());
}

void CAviFileWriter::AppendMainHeader(Buffer& buffer) const {
    const std::size_t chunk = buffer.BeginChunk(kMainHeaderId);
    buffer.U32(MicroSecondsPerFrame());                          // dwMicroSecPerFrame
    buffer.U32(MaxBytesPerSecond());                             // dwMaxBytesPerSec
    buffer.U32(0);                                               // dwPaddingGranularity
    buffer.U32(kAvifHasIndex | kAvifIsInterleaved);                // dwFlags
    buffer.U32(firstPartFrames_);                                // dwTotalFrames: in the first RIFF part
    buffer.U32(0);                                               // dwInitialFrames
    buffer.U32(1);                                               // dwStreams
    buffer.U32(largestChunk_);                                   // dwSuggestedBufferSize
    buffer.U32(static_cast<std::uint32_t>(info_.format.width));  // dwWidth
    buffer.U32(static_cast<std::uint32_t>(info_.format.height)); // dwHeight
    buffer.Zeros(16);                                            // dwReserved[4]
    buffer.EndChunk(chunk);
}

void CAviFileWriter::AppendStreamList(Buffer& buffer) const {
    const std::size_t list = buffer.BeginList(kStreamListType);
    AppendStreamHeader(buffer);
    AppendStreamFormat(buffer);
    AppendSuperIndex(buffer);
    const std::size_t name = buffer.BeginChunk(kStreamNameId);
    buffer.Append(std::vector<std::uint8_t>(info_.name.begin(), info_.name.end())); // stream name
    buffer.U8(0);                                                                   // terminating zero
    buffer.EndChunk(name);
    buffer.EndChunk(list);
}

void CAviFileWriter::AppendStreamHeader(Buffer& buffer) const {
    const std::size_t chunk = buffer.BeginChunk(kStreamHeaderId);
    buffer.U32(kVideoStreamType);                                 // fccType
    buffer.U32(info_.handler);                                   // fccHandler
    buffer.U32(0);                                               // dwFlags
    buffer.U16(0);                                               // wPriority
    buffer.U16(0);                                               // wLanguage
    buffer.U32(0);                                               // dwInitialFrames
    buffer.U32(info_.scale);                                     // dwScale
    buffer.U32(info_.rate);                                      // dwRate
    buffer.U32(0);                                               // dwStart
    buffer.U32(totalFrames_);                                    // dwLength: frames in the whole file
    buffer.U32(largestChunk_);                                   // dwSuggestedBufferSize
    buffer.U32(static_cast<std::uint32_t>(info_.quality));       // dwQuality
    buffer.U32(0);                                               // dwSampleSize: frames vary in size
    buffer.U16(0);                                               // rcFrame.left
    buffer.U16(0);                                               // rcFrame.top
    buffer.U16(static_cast<std::uint16_t>(info_.format.width));  // rcFrame.right
    buffer.U16(static_cast<std::uint16_t>(info_.format.height)); // rcFrame.bottom
    buffer.EndChunk(chunk);
}

void CAviFileWriter::AppendStreamFormat(Buffer& buffer) const {
    const SDibHeader& format = info_.format;
    const std::size_t chunk = buffer.BeginChunk(kStreamFormatId);
    buffer.U32(format.size);                                      // biSize
    buffer.U32(static_cast<std::uint32_t>(format.width));         // biWidth
    buffer.U32(static_cast<std::uint32_t>(format.height));        // biHeight
    buffer.U16(format.planes);                                    // biPlanes
    buffer.U16(format.bitCount);                                  // biBitCount
    buffer.U32(format.compression);                               // biCompression
    buffer.U32(format.sizeImage);                                 // biSizeImage
    buffer.U32(static_cast<std::uint32_t>(format.xPelsPerMeter)); // biXPelsPerMeter
    buffer.U32(static_cast<std::uint32_t>(format.yPelsPerMeter)); // biYPelsPerMeter
    buffer.U32(format.colorsUsed);                                // biClrUsed
    buffer.U32(format.colorsImportant);                           // biClrImportant
    buffer.Append(info_.formatExtra);                             // codec data
    buffer.EndChunk(chunk);
}

// The super index has its room reserved from the start; while the file has one part that room is
// a JUNK chunk, so a plain AVI reader sees nothing of OpenDML.
void CAviFileWriter::AppendSuperIndex(Buffer& buffer) const {
    const std::size_t payloadBytes = kSuperIndexHeaderBytes + kSuperIndexEntryBytes * kMaxRiffParts;
    if (riffParts_ <= 1) {
        const std::size_t junk = buffer.BeginChunk(kJunkId);
        buffer.Zeros(payloadBytes); // room for the super index
        buffer.EndChunk(junk);
        return;
    }
    const std::size_t chunk = buffer.BeginChunk(kSuperIndexId);
    buffer.U16(4);                                               // wLongsPerEntry
    buffer.U8(0);                                                // bIndexSubType
    buffer.U8(kIndexOfIndexes);                                   // bIndexType
    buffer.U32(static_cast<std::uint32_t>(partIndexes_.size())); // nEntriesInUse
    buffer.U32(chunkId_);                                        // dwChunkId
    buffer.Zeros(12);                                            // dwReserved[3]
    for (const SPartIndexEntry& entry : partIndexes_) {
        buffer.U64(entry.position); // qwOffset of the 'ix00' chunk
        buffer.U32(entry.size);     // dwSize of that chunk
        buffer.U32(entry.frames);   // dwDuration in frames
    }
    buffer.Zeros(kSuperIndexEntryBytes * (kMaxRiffParts - partIndexes_.size())); // unused entries
    buffer.EndChunk(chunk);
}

void CAviFileWriter::AppendOpenDmlHeader(Buffer& buffer) const {
    const std::size_t list = buffer.BeginList(kOpenDmlListType);
    const std::size_t chunk = buffer.BeginChunk(kOpenDmlHeaderId);
    buffer.U32(totalFrames_);           // dwTotalFrames: in all RIFF parts
    buffer.Zeros(kOpenDmlReservedBytes); // dwFuture[61]
    buffer.EndChunk(chunk);
    buffer.EndChunk(list);
}

std::vector<std::uint8_t> CAviFileWriter::BuildLegacyIndex() const {
    Buffer buffer;
    const std::size_t chunk = buffer.BeginChunk(kLegacyIndexId);
    for (const SChunkEntry& entry : partChunks_) {
        buffer.U32(chunkId_);                           // ckid
        buffer.U32(entry.keyFrame ? kAviifKeyFrame : 0); // dwFlags
        buffer.U32(
            static_cast<std::uint32_t>(entry.position - (moviStart_ + 8))); // dwChunkOffset from 'movi'
        buffer.U32(entry.size);                                             // dwChunkLength
    }
    buffer.EndChunk(chunk);
    return std::move(buffer.Bytes());
}

std::vector<std::uint8_t> CAviFileWriter::BuildPartIndex() const {
    Buffer buffer;
    const std::size_t chunk = buffer.BeginChunk(kPartIndexId);
    buffer.U16(2);                                              // wLongsPerEntry
    buffer.U8(0);                                               // bIndexSubType
    buffer.U8(kIndexOfChunks);                                   // bIndexType
    buffer.U32(static_cast<std::uint32_t>(partChunks_.size())); // nEntriesInUse
    buffer.U32(chunkId_);                                       // dwChunkId
    buffer.U64(moviStart_);                                     // qwBaseOffset
    buffer.U32(0);                                              // dwReserved3
    for (const SChunkEntry& entry : partChunks_) {
        const std::uint64_t dataPosition = entry.position + kChunkHeaderBytes;
        buffer.U32(static_cast<std::uint32_t>(dataPosition - moviStart_)); // dwOffset of the data
        buffer.U32(entry.size | (entry.keyFrame ? 0 : kDeltaFrameBit));     // dwSize, bit 31: delta frame
    }
    buffer.EndChunk(chunk);
    return std::move(buffer.Bytes());
}

std::uint32_t CAviFileWriter::MicroSecondsPerFrame() const {
    const std::uint64_t microSeconds = (std::uint64_t{1000000} * info_.scale + info_.rate / 2) / info_.rate;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(microSeconds, UINT32_MAX));
}

std::uint32_t CAviFileWriter::MaxBytesPerSecond() const {
    const std::uint64_t bytes = std::uint64_t{largestChunk_} * info_.rate / info_.scale;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, UINT32_MAX));
}

// The size the current part would reach with one more chunk of chunkBytes and its indexes.
std::uint64_t CAviFileWriter::PartSizeWith(std::uint64_t chunkBytes) const {
    const std::uint64_t entries = partChunks_.size() + 1;
    std::uint64_t indexBytes = kChunkHeaderBytes + kPartIndexHeaderBytes + kPartIndexEntryBytes * entries;
    if (riffParts_ == 1) {
        indexBytes += kChunkHeaderBytes + kLegacyIndexEntryBytes * entries;
    }
    return position_ - riffStart_ + chunkBytes + indexBytes;
}

bool CAviFileWriter::StartNextPart() {
    if (riffParts_ >= kMaxRiffParts) {
        failed_ = true;
        return false;
    }
    if (!EndPart(true)) {
        return false;
    }
    riffStart_ = position_;
    moviStart_ = riffStart_ + 12;
    ++riffParts_;
    Buffer buffer;
    buffer.U32(kRiffId);           // RIFF
    buffer.U32(0);                // RIFF size, filled in when the part ends
    buffer.U32(kAviExtensionForm); // form type
    buffer.U32(kListId);           // LIST
    buffer.U32(0);                // list size, filled in when the part ends
    buffer.U32(kMoviListType);     // list type
    return Write(buffer.Bytes().data(), buffer.Bytes().size());
}

// Closes the current part's 'movi' list and RIFF: the first part gets the 'idx1' index, and with
// OpenDML every part gets its 'ix00' index, listed in the super index.
bool CAviFileWriter::EndPart(bool withPartIndex) {
    if (withPartIndex) {
        const std::vector<std::uint8_t> partIndex = BuildPartIndex();
        partIndexes_.push_back({position_, static_cast<std::uint32_t>(partIndex.size()),
                                static_cast<std::uint32_t>(partChunks_.size())});
        if (!Write(partIndex.data(), partIndex.size())) {
            return false;
        }
    }
    const auto moviSize = static_cast<std::uint32_t>(position_ - moviStart_ - kChunkHeaderBytes);
    bool written = true;
    if (riffParts_ == 1) {
        firstMoviSize_ = moviSize;
        firstPartFrames_ = static_cast<std::uint32_t>(partChunks_.size());
        const std::vector<std::uint8_t> legacyIndex = BuildLegacyIndex();
        written = Write(legacyIndex.data(), legacyIndex.size());
        firstRiffSize_ = static_cast<std::uint32_t>(position_ - kChunkHeaderBytes);
    } else {
        Buffer sizes;
        sizes.U32(moviSize); // list size
        written = WriteAt(moviStart_ + 4, sizes.Bytes());
        Buffer riffSize;
        riffSize.U32(static_cast<std::uint32_t>(position_ - riffStart_ - kChunkHeaderBytes)); // RIFF size
        written = written && WriteAt(riffStart_ + 4, riffSize.Bytes());
    }
    partChunks_.clear();
    return written;
}

bool CAviFileWriter::Write(const void* data, std::size_t size) {
    if (failed_ || (size > 0 && std::fwrite(data, 1, size, file_) != size)) {
        NoteFailure();
        return false;
    }
    position_ += size;
    flushAhead_->Written(position_);
    return true;
}

bool CAviFileWriter::WriteAt(std::uint64_t position, const std::vector<std::uint8_t>& bytes) {
    const bool written = !failed_ && fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0 &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
                         fseeko(file_, static_cast<off_t>(position_), SEEK_SET) == 0;
    if (!written) {
        NoteFailure();
    }
    return written;
}

void CAviFileWriter::NoteFailure() {
    if (!failed_ && errno != 0) {
        error_ = std::strerror(errno);
    }
    failed_ = true;
}

bool CAviFileWriter::FinishFile() {
    // A flush ahead may have met a full or failing disk; fclose flushes the buffered tail, and a
    // full disk often shows only there.
    errno = 0;
    if (!flushAhead_->Stop()) {
        NoteFailure();
    }
    flushAhead_.reset();
    errno = 0;
    if (std::fclose(file_) != 0) {
        NoteFailure();
    }
    file_ = nullptr;
    return !failed_;
}

void CAviFileWriter::Abandon() {
    if (file_ != nullptr) {
        flushAhead_.reset();
        std::fclose(file_);
        file_ = nullptr;
    }
    replacing_.Discard();
}
