#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publish/VideoEncoder.h"

// A four-character code, the first character in the low byte.
constexpr std::uint32_t MakeFourcc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// The handler code of an uncompressed stream.
constexpr std::uint32_t kUncompressedFourcc = MakeFourcc('D', 'I', 'B', ' ');

// The four characters of a code ("MJPG", "png "); unprintable bytes become '?'.
std::string FourccText(std::uint32_t code);
// Parses one to four printable characters, padding short codes with spaces ("png" -> 'png ').
std::optional<std::uint32_t> FourccFromText(std::string_view text);

// The 40-byte BITMAPINFOHEADER record describing an AVI stream's frames.
struct SDibHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: rows stored bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0; // 0 (BI_RGB) or the compressor's code
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};

// The input header of an AVI publish: bottom-up rows of 24-bit B,G,R or 32-bit B,G,R,A pixels.
SDibHeader MakeDibHeader(int width, int height, int depth);

// AVI streams here count time in thousandths of a second: rate / kAviStreamScale frames per second.
constexpr std::uint32_t kAviStreamScale = 1000;

// Largest width or height an AVI stream can describe (its frame rectangle holds 16-bit values).
constexpr int kMaxAviDimension = 32767;
// Largest uncompressed frame accepted, so that one frame always fits into a RIFF part.
constexpr std::uint64_t kMaxAviFrameBytes = std::uint64_t{1} << 29;

// True when the header describes frames an AVI can take in: positive size within the limits,
// one plane, 24 or 32 bits, BI_RGB.
bool IsSupportedInputHeader(const SDibHeader& header);
// width x height x bytes per pixel of a supported header.
std::uint64_t FrameByteCount(const SDibHeader& header);

// How a compressor turns the quality setting into its own.
enum class CompressorQuality { Ignored, QuantiserScale };

// One compressor offered for AVI output: a libavcodec encoder addressed by its FOURCC.
struct SAviCompressor {
    std::uint32_t fourcc;
    const char* encoderName;   // libavcodec encoder
    const char* displayName;   // shown in the codec field and the chooser
    const char* pixelFormat24; // encoder input for 24-bit frames (libavutil name)
    const char* pixelFormat32; // for 32-bit frames; nullptr when the compressor has no alpha
    int maxDimension;          // largest width or height the bit stream can code
    CompressorQuality quality;
    bool fullRangeYuv; // YUV samples span 0..255 (JPEG) instead of 16..235
    bool lossless;     // decodes to exactly the frames that went in
};

// A code names a real compressor when it is neither 0 nor 'DIB '.
bool IsCompressor(std::uint32_t code);
// The registry entry of a compressor whose encoder this libavcodec has, else nullptr.
const SAviCompressor* FindAviCompressor(std::uint32_t code);

// How the compressor encodes frames of the input header at rate frames per kAviStreamScale seconds
// (quality and keyFrameRate as CVideoEncoder takes them); empty when the header is beyond what the
// compressor or an AVI stream can carry.
std::optional<SVideoEncoding> AviEncoding(const SAviCompressor& compressor, const SDibHeader& input,
                                          std::uint32_t rate, int quality, int keyFrameRate);

// "<Uncompressed>" for 0 and 'DIB ', the compressor's description, or "Unknown".
std::string CodecDisplayName(std::uint32_t code);
// Whether the compressor accepts frames of this header (alpha, size); always true uncompressed.
bool IsCodecCompatible(std::uint32_t code, const SDibHeader& header);

struct SAvailableAviCodec {
    std::uint32_t fourcc;
    std::string name;
    bool alpha; // keeps the alpha channel of 32-bit frames
};
// The choices for AVI output: uncompressed ('DIB ') first, then every available compressor.
std::vector<SAvailableAviCodec> ListAviCodecs();
