/*
 * Turns a movie file into its uncompressed byte form and reads facts from its header.
 * ReadUncompressedMovie reads the file and, when it starts with the compressed signature, hands it
 * to Inflate, which checks the declared length before sizing a buffer and keeps the eight-byte
 * file header ahead of the inflated data; any other file passes through unchanged.
 * CopyMovieUncompressed writes that result to a target file, and ReadMovieHeader passes the result
 * to the bit reader to get the frame size, frame rate and frame count.
 */
#include "swf/MovieHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <zlib.h>

#include "base/ReplacingFile.h"
#include "image/FileBytes.h"
#include "swf/SwfBitReader.h"
#include "swf/SwfFormat.h"
#include "swf/SwfRecords.h"

namespace {

constexpr std::size_t kProbeBytes = 100; // what the header probe reads

// Inflates a compressed movie into an uncompressed one. The declared length sizes the buffer, so it
// is checked against what the compressed data could possibly hold first.
bool Inflate(const std::vector<std::uint8_t>& compressed, std::vector<std::uint8_t>& movie) {
    if (compressed.size() < kSwfFileHeaderBytes) {
        return false;
    }
    CSwfBitReader fileHeader(compressed.data(), compressed.size());
    fileHeader.Skip(4); // signature and version
    // The length field follows the three signature bytes and the version byte, and is
    // little-endian.
    const std::uint64_t declared = fileHeader.U32();
    const std::uint64_t packed = compressed.size() - kSwfFileHeaderBytes;
    // Example: 1000 compressed bytes after the header allow a declared length of at most 1000 *
    // 1032 + 1024 = 1,033,024; a larger claim is refused before any allocation, as is one over
    // kSwfMaxMovieBytes or one below the header size.
    if (declared < kSwfFileHeaderBytes || declared > kSwfMaxMovieBytes ||
        declared > packed * kSwfMaxInflateRatio + 1024) {
        return false;
    }
    // The version and length bytes of the compressed header are kept, and the buffer holds
    // declared bytes after them, which is as far as uncompress may write.
    movie.assign(compressed.begin(), compressed.begin() + kSwfFileHeaderBytes);
    movie.resize(kSwfFileHeaderBytes + declared);
    uLongf inflated = static_cast<uLongf>(declared);
    if (uncompress(movie.data() + kSwfFileHeaderBytes, &inflated, compressed.data() + kSwfFileHeaderBytes,
                   static_cast<uLong>(packed)) != Z_OK) {
        return false;
    }
    // Trimmed to what zlib actually produced, which may be less than declared.
    movie.resize(kSwfFileHeaderBytes + inflated);
    // Only the first signature byte differs between the two forms, so the result now passes
    // IsUncompressedMovie.
    movie[0] = kSwfSignature[0]; // now an uncompressed movie
    return true;
}

bool HasSignature(const std::uint8_t* data, std::size_t size, const char* signature) {
    const std::size_t length = std::strlen(signature);
    return size >= length && std::memcmp(data, signature, length) == 0;
}

} // namespace

bool IsUncompressedMovie(const std::uint8_t* data, std::size_t size) {
    return HasSignature(data, size, kSwfSignature);
}

bool ReadUncompressedMovie(const std::string& path, std::vector<std::uint8_t>& movie) {
    std::vector<std::uint8_t> data;
    if (!ReadFileBytes(path, data)) {
        return false;
    }
    // A file without the compressed signature, movie or not, is returned unchanged; callers that
    // need a movie check the signature themselves.
    if (HasSignature(data.data(), data.size(), kSwfCompressedSignature)) {
        return Inflate(data, movie);
    }
    movie = std::move(data);
    return true;
}

bool CopyMovieUncompressed(const std::string& sourcePath, const std::string& targetPath) {
    std::vector<std::uint8_t> movie;
    return ReadUncompressedMovie(sourcePath, movie) &&
           ReplaceFileContents(targetPath, movie.data(), movie.size()).succeeded;
}

bool ReadMovieHeader(const std::string& moviePath, float& outFrameRate, int& outFrameCount, int& outWidth,
                     int& outHeight) {
    std::vector<std::uint8_t> probe;
    // The whole file is read and inflated; a result shorter than kProbeBytes, or one without the
    // uncompressed signature, gives false.
    if (!ReadUncompressedMovie(moviePath, probe) || probe.size() < kProbeBytes ||
        !IsUncompressedMovie(probe.data(), probe.size())) {
        return false;
    }
    probe.resize(kProbeBytes); // the header is read within the probe's bytes only
    CSwfBitReader reader(probe.data(), probe.size());
    reader.Skip(kSwfFileHeaderBytes);
    const SSwfHeader header = ReadSwfHeader(reader);
    outWidth = header.frameRect.PixelWidth();
    outHeight = header.frameRect.PixelHeight();
    outFrameRate = header.frameRate;
    outFrameCount = header.frameCount;
    return true;
}
