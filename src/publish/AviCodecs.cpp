/*
 * Keeps the table of libavcodec encoders offered as AVI compressors and answers questions about
 * them by FOURCC: their names, whether they are usable, whether a frame header fits them, and the
 * encoder settings for a stream. Every lookup goes through FindAviCompressor, which counts an
 * entry only when this libavcodec has its encoder, so listing and naming see only usable
 * compressors. AviEncoding turns an entry and a checked DIB header into an SVideoEncoding.
 * IsCodecCompatible goes one step further and opens a trial CVideoEncoder with that encoding.
 * Codes 0 and 'DIB ' mean uncompressed and never reach the table.
 */
#include "publish/AviCodecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Entries with this limit are bounded only by the AVI frame rectangle; the mpeg4 entry instead
// caps width and height at 8191.
constexpr int kAnyAviSize = kMaxAviDimension;

// The compressors offered for AVI output, in the order the chooser lists them. Each names the
// libavcodec encoder and the pixel layout that encoder takes for 24-bit and 32-bit frames.
constexpr SAviCompressor kCompressors[] = {
    {MakeFourcc('M', 'J', 'P', 'G'), "mjpeg", "Motion JPEG", "yuv420p", nullptr, kAnyAviSize,
     CompressorQuality::QuantiserScale, true, false},
    {MakeFourcc('X', 'V', 'I', 'D'), "mpeg4", "MPEG-4 Part 2 (Xvid compatible)", "yuv420p", nullptr, 8191,
     CompressorQuality::QuantiserScale, false, false},
    {MakeFourcc('F', 'F', 'V', '1'), "ffv1", "FFV1 (lossless)", "bgr0", "bgra", kAnyAviSize,
     CompressorQuality::Ignored, false, true},
    {MakeFourcc('H', 'F', 'Y', 'U'), "huffyuv", "Huffyuv (lossless)", "rgb24", "bgra", kAnyAviSize,
     CompressorQuality::Ignored, false, true},
    {MakeFourcc('U', 'L', 'R', 'G'), "utvideo", "Ut Video RGB (lossless)", "gbrp", nullptr, kAnyAviSize,
     CompressorQuality::Ignored, false, true},
    {MakeFourcc('U', 'L', 'R', 'A'), "utvideo", "Ut Video RGBA (lossless)", "gbrap", "gbrap", kAnyAviSize,
     CompressorQuality::Ignored, false, true},
    {MakeFourcc('M', '8', 'R', 'G'), "magicyuv", "MagicYUV RGB (lossless)", "gbrp", nullptr, kAnyAviSize,
     CompressorQuality::Ignored, false, true},
    {MakeFourcc('M', '8', 'R', 'A'), "magicyuv", "MagicYUV RGBA (lossless)", "gbrap", "gbrap", kAnyAviSize,
     CompressorQuality::Ignored, false, true},
    {MakeFourcc('p', 'n', 'g', ' '), "png", "PNG (lossless)", "rgb24", "rgba", kAnyAviSize,
     CompressorQuality::Ignored, false, true},
};

constexpr const char* kUncompressedName = "<Uncompressed>";
constexpr const char* kUnknownName = "Unknown";
// The frame rate (frames per kAviStreamScale seconds) at which a compressor's acceptance is asked.
constexpr std::uint32_t kTrialRate = 25 * kAviStreamScale;

// Only ASCII 0x20 to 0x7E passes. Bytes 0x80 and above fail whether char is signed (negative) or
// unsigned (at least 0x7F).
bool IsPrintable(char c) {
    return c >= 0x20 && c < 0x7F;
}

} // namespace

std::string FourccText(std::uint32_t code) {
    std::string text;
    // Reads the low byte first, as MakeFourcc stores it, so MakeFourcc('p','n','g',' ') comes back
    // as "png ".
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += IsPrintable(c) ? c : '?';
    }
    return text;
}

std::optional<std::uint32_t> FourccFromText(std::string_view text) {
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    // Padding comes before the printable check, so "png" becomes "png " and passes, while one
    // unprintable character anywhere refuses the whole code.
    std::string padded(text);
    padded.resize(4, ' ');
    for (char c : padded) {
        if (!IsPrintable(c)) {
            return std::nullopt;
        }
    }
    return MakeFourcc(padded[0], padded[1], padded[2], padded[3]);
}

SDibHeader MakeDibHeader(int width, int height, int depth) {
    SDibHeader header;
    header.width = width;
    header.height = height;
    // Any depth other than 32 gives 24 bits. For example, depth 16 yields a 24-bit header.
    header.bitCount = static_cast<std::uint16_t>(depth == 32 ? 32 : 24);
    return header;
}

bool IsSupportedInputHeader(const SDibHeader& header) {
    // The byte limit is checked even when both sides are in range. At 32767 x 32767 x 4 bytes
    // (about 4.29e9), a frame exceeds 2^29 (536,870,912) and is refused.
    return header.size == 40 && header.width > 0 && header.height > 0 && header.width <= kMaxAviDimension &&
           header.height <= kMaxAviDimension && header.planes == 1 &&
           (header.bitCount == 24 || header.bitCount == 32) && header.compression == 0 &&
           FrameByteCount(header) <= kMaxAviFrameBytes;
}

std::uint64_t FrameByteCount(const SDibHeader& header) {
    // Both factors are widened before multiplying, so the largest allowed product cannot overflow.
    return static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) *
           (header.bitCount / 8u);
}

bool IsCompressor(std::uint32_t code) {
    return code != 0 && code != kUncompressedFourcc;
}

const SAviCompressor* FindAviCompressor(std::uint32_t code) {
    for (const SAviCompressor& compressor : kCompressors) {
        if (compressor.fourcc == code) {
            // The loop stops at the first entry with this code. If its encoder is absent, the
            // result is nullptr even if a later entry shared the code.
            return avcodec_find_encoder_by_name(compressor.encoderName) != nullptr ? &compressor : nullptr;
        }
    }
    return nullptr;
}

std::optional<SVideoEncoding> AviEncoding(const SAviCompressor& compressor, const SDibHeader& input,
                                          std::uint32_t rate, int quality, int keyFrameRate) {
    const bool withAlpha = input.bitCount == 32;
    // A null pixelFormat32 means the compressor cannot take 32-bit frames, so the result is empty.
    // MJPG with 32-bit input is one such case.
    const char* pixelFormat = withAlpha ? compressor.pixelFormat32 : compressor.pixelFormat24;
    if (!IsSupportedInputHeader(input) || input.width > compressor.maxDimension ||
        input.height > compressor.maxDimension || pixelFormat == nullptr || rate == 0) {
        return std::nullopt;
    }
    SVideoEncoding encoding;
    encoding.encoderName = compressor.encoderName;
    encoding.pixelFormat = pixelFormat;
    encoding.fullRangeYuv = compressor.fullRangeYuv;
    encoding.quantiserQuality = compressor.quality == CompressorQuality::QuantiserScale;
    encoding.width = input.width;
    encoding.height = input.height;
    encoding.withAlpha = withAlpha;
    encoding.timeScale = kAviStreamScale;
    encoding.rate = rate;
    encoding.quality = quality;
    encoding.keyFrameRate = keyFrameRate;
    return encoding;
}

std::string CodecDisplayName(std::uint32_t code) {
    if (!IsCompressor(code)) {
        return kUncompressedName;
    }
    const SAviCompressor* compressor = FindAviCompressor(code);
    // A code in the table whose encoder this libavcodec lacks is also shown as "Unknown".
    return compressor != nullptr ? compressor->displayName : kUnknownName;
}

bool IsCodecCompatible(std::uint32_t code, const SDibHeader& header) {
    if (!IsCompressor(code)) {
        return true;
    }
    const SAviCompressor* compressor = FindAviCompressor(code);
    if (compressor == nullptr) {
        return false;
    }
    // Asking the encoder itself is the only sure answer: it knows its own size rules.
    const std::optional<SVideoEncoding> encoding = AviEncoding(*compressor, header, kTrialRate, -1, -1);
    CVideoEncoder trial;
    return encoding && trial.Open(*encoding);
}

std::vector<SAvailableAviCodec> ListAviCodecs() {
    // The alpha flag of each compressor depends only on whether it has a 32-bit pixel format.
    std::vector<SAvailableAviCodec> choices{{kUncompressedFourcc, kUncompressedName, true}};
    for (const SAviCompressor& compressor : kCompressors) {
        if (FindAviCompressor(compressor.fourcc) != nullptr) {
            choices.push_back(
                {compressor.fourcc, compressor.displayName, compressor.pixelFormat32 != nullptr});
        }
    }
    return choices;
}
