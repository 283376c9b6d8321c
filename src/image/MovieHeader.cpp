/*
 * Reads a movie file and inflates a compressed one in memory. It can then copy the movie
 * uncompressed or read its frame size, rate and count. ReadUncompressedMovie is the shared step: a
 * file starting with "CWS" is inflated with zlib into a buffer sized from its declared length, and
 * any other file is used as read. Header fields are read from the first 100 bytes only: a
 * bit-packed rectangle in twips, then the frame rate and frame count.
 */
#include "image/MovieHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <zlib.h>

#include "image/FileBytes.h"

namespace {

constexpr std::size_t kMovieHeaderBytes = 8; // signature, version, file length
constexpr std::size_t kProbeBytes = 100;     // what the header probe reads
constexpr std::uint64_t kMaxMovieBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t kMaxInflateRatio = 1032; // zlib cannot compress better than about 1032:1
constexpr int kTwipsPerPixel = 20;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    // Byte 3 is cast before the shift so that its top bit cannot land in the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Reads bit fields most significant bit first, as the movie's rectangle record stores them.
class CBitReader {
public:
    CBitReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::uint32_t Unsigned(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            const std::size_t byte = bit_ / 8;
            // Bits past the end read as 0, so a short buffer gives zeros rather than a read beyond
            // it.
            const int bit = byte < size_ ? (bytes_[byte] >> (7 - bit_ % 8)) & 1 : 0;
            value = (value << 1) | static_cast<std::uint32_t>(bit);
            ++bit_;
        }
        return value;
    }

    std::int64_t Signed(int bits) {
        const std::uint32_t value = Unsigned(bits);
        // Two's complement: 3 bits of 110 (6) give 6 - 8 = -2. Zero bits give 0.
        const bool negative = bits > 0 && ((value >> (bits - 1)) & 1) != 0;
        return negative ? static_cast<std::int64_t>(value) - (std::int64_t{1} << bits) : value;
    }

    // Position of the first whole byte after the bits read.
    std::size_t NextByte() const { return (bit_ + 7) / 8; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t bit_ = 0;
};

// Inflates a compressed movie into an uncompressed one. The declared length sizes the buffer, so it
// is checked against what the compressed data could possibly hold first.
bool Inflate(const std::vector<std::uint8_t>& compressed, std::vector<std::uint8_t>& movie) {
    if (compressed.size() < kMovieHeaderBytes) {
        return false;
    }
    // The declared length comes from bytes 4..7. It must be at least the header size, under the
    // 256 MiB cap, and within what the packed bytes could inflate to. Example: 100 packed bytes
    // allow at most 100 * 1032 + 1024 = 104224.
    const std::uint64_t declared = LittleEndian32(compressed.data() + 4);
    const std::uint64_t packed = compressed.size() - kMovieHeaderBytes;
    if (declared < kMovieHeaderBytes || declared > kMaxMovieBytes ||
        declared > packed * kMaxInflateRatio + 1024) {
        return false;
    }
    movie.assign(compressed.begin(), compressed.begin() + kMovieHeaderBytes);
    movie.resize(kMovieHeaderBytes + declared);
    // uncompress sets inflated to the bytes actually produced, and the buffer is trimmed to that
    // size.
    uLongf inflated = static_cast<uLongf>(declared);
    if (uncompress(movie.data() + kMovieHeaderBytes, &inflated, compressed.data() + kMovieHeaderBytes,
                   static_cast<uLong>(packed)) != Z_OK) {
        return false;
    }
    movie.resize(kMovieHeaderBytes + inflated);
    // The first byte becomes 'F', so the result carries the uncompressed signature the header
    // reader checks for.
    movie[0] = 'F'; // now an uncompressed movie
    return true;
}

bool IsCompressedMovie(const std::vector<std::uint8_t>& data) {
    return data.size() >= 3 && data[0] == 'C' && data[1] == 'W' && data[2] == 'S';
}

} // namespace

bool ReadUncompressedMovie(const std::string& path, std::vector<std::uint8_t>& movie) {
    std::vector<std::uint8_t> data;
    if (!ReadFileBytes(path, data)) {
        return false;
    }
    if (IsCompressedMovie(data)) {
        return Inflate(data, movie);
    }
    movie = std::move(data);
    return true;
}

bool CopyMovieUncompressed(const std::string& sourcePath, const std::string& targetPath) {
    std::vector<std::uint8_t> movie;
    if (!ReadUncompressedMovie(sourcePath, movie) ||
        !WriteFileBytes(targetPath, movie.data(), movie.size())) {
        // Removes the target on either failure. The result of remove is ignored, so a target that
        // was never created causes no further failure.
        std::remove(targetPath.c_str());
        return false;
    }
    return true;
}

bool ReadMovieHeader(const std::string& moviePath, float& outFrameRate, int& outFrameCount, int& outWidth,
                     int& outHeight) {
    std::vector<std::uint8_t> probe;
    // Needs at least 100 bytes and the uncompressed signature after inflating.
    if (!ReadUncompressedMovie(moviePath, probe) || probe.size() < kProbeBytes || probe[0] != 'F' ||
        probe[1] != 'W' || probe[2] != 'S') {
        return false;
    }
    // Truncating keeps the bit reader and the fields inside the probe. The rectangle has a 5-bit
    // field size and four fields of at most 31 bits, which is 17 bytes. With the four bytes after
    // it, everything falls within the 100.
    probe.resize(kProbeBytes); // the header is read within the probe's bytes only
    CBitReader rectangle(probe.data() + kMovieHeaderBytes, probe.size() - kMovieHeaderBytes);
    const int bits = static_cast<int>(rectangle.Unsigned(5));
    const std::int64_t xMin = rectangle.Signed(bits);
    const std::int64_t xMax = rectangle.Signed(bits);
    const std::int64_t yMin = rectangle.Signed(bits);
    const std::int64_t yMax = rectangle.Signed(bits);
    const std::uint8_t* fields = probe.data() + kMovieHeaderBytes + rectangle.NextByte();
    // Twips are divided by 20 per pixel; llabs keeps swapped bounds positive. Example: xMin 0 and
    // xMax 11000 give 550.
    outWidth = static_cast<int>(std::llabs(xMax - xMin) / kTwipsPerPixel);
    outHeight = static_cast<int>(std::llabs(yMax - yMin) / kTwipsPerPixel);
    // 8.8 fixed point, little-endian: bytes 0x00, 0x18 give 6144 / 256 = 24.
    outFrameRate = static_cast<float>(fields[0] | fields[1] << 8) / 256.0f;
    outFrameCount = fields[2] | fields[3] << 8;
    return true;
}
