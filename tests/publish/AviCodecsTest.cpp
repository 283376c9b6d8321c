/*
 * Tests the AVI codec helpers that sit between the publish settings and the writer. Codes are
 * built with MakeFourcc and converted to and from four-character text, and CodecDisplayName gives
 * their names. IsCompressor tells codes that compress apart from the two uncompressed codes.
 * MakeDibHeader builds the frame header that IsCodecCompatible weighs against a code. The list
 * from ListAviCodecs must start with the uncompressed entry and agree with the compatibility check
 * for both 24- and 32-bit frames.
 */
#include "publish/AviCodecs.h"

#include <gtest/gtest.h>

namespace {

// Four-character codes used below; the last is one that CodecDisplayName does not know.
constexpr std::uint32_t kMjpg = MakeFourcc('M', 'J', 'P', 'G');
constexpr std::uint32_t kXvid = MakeFourcc('X', 'V', 'I', 'D');
constexpr std::uint32_t kUlrg = MakeFourcc('U', 'L', 'R', 'G');
constexpr std::uint32_t kUlra = MakeFourcc('U', 'L', 'R', 'A');
constexpr std::uint32_t kUnknown = MakeFourcc('Q', 'Z', 'X', '9');

TEST(AviCodecsTest, MakeDibHeaderBuildsABottomUpRgbHeader) {
    // 40 bytes is the size of a Windows BITMAPINFOHEADER; a positive height marks a bottom-up
    // bitmap, and compression 0 is plain RGB.
    const SDibHeader header = MakeDibHeader(320, 240, 32);
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.width, 320);
    EXPECT_EQ(header.height, 240);
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitCount, 32);
    EXPECT_EQ(header.compression, 0u);
    EXPECT_EQ(header.sizeImage, 0u);
    EXPECT_EQ(header.colorsUsed, 0u);
    EXPECT_EQ(MakeDibHeader(320, 240, 24).bitCount, 24);
}

TEST(AviCodecsTest, DisplayNames) {
    EXPECT_EQ(CodecDisplayName(0), "<Uncompressed>");
    // Both the code 0 and kUncompressedFourcc count as uncompressed.
    EXPECT_EQ(CodecDisplayName(kUncompressedFourcc), "<Uncompressed>");
    EXPECT_EQ(CodecDisplayName(kUnknown), "Unknown");
    EXPECT_EQ(CodecDisplayName(kMjpg), "Motion JPEG");
}

TEST(AviCodecsTest, IsCompressorOnlyForRealCodes) {
    EXPECT_FALSE(IsCompressor(0));
    EXPECT_FALSE(IsCompressor(kUncompressedFourcc));
    EXPECT_TRUE(IsCompressor(kMjpg));
    // An unknown code still counts as a compressor; it is IsCodecCompatible that turns it down.
    EXPECT_TRUE(IsCompressor(kUnknown));
}

struct CompatibilityCase {
    const char* name;
    std::uint32_t code;
    SDibHeader header;
    bool compatible;
};

// Valid dimensions but 8 bits per pixel, a depth the compressors refuse while code 0 accepts it.
SDibHeader OddHeader() {
    SDibHeader header = MakeDibHeader(64, 48, 24);
    header.bitCount = 8;
    return header;
}

class AviCompatibilityTest : public testing::TestWithParam<CompatibilityCase> {};

TEST_P(AviCompatibilityTest, Answer) {
    EXPECT_EQ(IsCodecCompatible(GetParam().code, GetParam().header), GetParam().compatible);
}

// Compressors refuse an empty or 8-bit header, 32-bit frames unless they take alpha, and sizes
// they cannot handle, such as 8192 pixels wide for MPEG-4. Code 0 and kUncompressedFourcc accept
// any header, even an empty one. Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AviCompatibilityTest,
    testing::Values(CompatibilityCase{"Mjpeg24", kMjpg, MakeDibHeader(320, 240, 24), true},
                    CompatibilityCase{"MjpegRefusesAlpha", kMjpg, MakeDibHeader(320, 240, 32), false},
                    CompatibilityCase{"UtVideoRgbRefusesAlpha", kUlrg, MakeDibHeader(320, 240, 32), false},
                    CompatibilityCase{"UtVideoRgbaTakesAlpha", kUlra, MakeDibHeader(320, 240, 32), true},
                    CompatibilityCase{"UtVideoRgbaTakes24", kUlra, MakeDibHeader(320, 240, 24), true},
                    CompatibilityCase{"Mpeg4TooWide", kXvid, MakeDibHeader(8192, 16, 24), false},
                    CompatibilityCase{"Mpeg4", kXvid, MakeDibHeader(640, 480, 24), true},
                    CompatibilityCase{"CompressorRefusesEmptyHeader", kUlra, SDibHeader{}, false},
                    CompatibilityCase{"CompressorRefusesEightBit", kUlra, OddHeader(), false},
                    CompatibilityCase{"UnknownCompressor", kUnknown, MakeDibHeader(320, 240, 24), false},
                    CompatibilityCase{"Dib32", kUncompressedFourcc, MakeDibHeader(320, 240, 32), true},
                    CompatibilityCase{"ZeroAlwaysCompatible", 0, OddHeader(), true},
                    CompatibilityCase{"DibAlwaysCompatible", kUncompressedFourcc, SDibHeader{}, true}),
    [](const testing::TestParamInfo<CompatibilityCase>& param) { return std::string(param.param.name); });

TEST(AviCodecsTest, ListStartsUncompressedAndAgreesWithCompatibility) {
    const std::vector<SAvailableAviCodec> choices = ListAviCodecs();
    // At least the uncompressed entry and one compressor must be listed.
    ASSERT_GE(choices.size(), 2u);
    EXPECT_EQ(choices.front().fourcc, kUncompressedFourcc);
    EXPECT_EQ(choices.front().name, "<Uncompressed>");
    EXPECT_TRUE(choices.front().alpha);
    for (const SAvailableAviCodec& choice : choices) {
        SCOPED_TRACE(FourccText(choice.fourcc));
        EXPECT_EQ(choice.name, CodecDisplayName(choice.fourcc));
        // Every listed codec must take 24-bit frames, and its alpha flag must equal whether it
        // takes 32-bit ones.
        EXPECT_TRUE(IsCodecCompatible(choice.fourcc, MakeDibHeader(320, 240, 24)));
        EXPECT_EQ(IsCodecCompatible(choice.fourcc, MakeDibHeader(320, 240, 32)), choice.alpha);
    }
}

TEST(AviCodecsTest, FourccText) {
    EXPECT_EQ(FourccText(MakeFourcc('p', 'n', 'g', ' ')), "png ");
    EXPECT_EQ(FourccText(0), "????");
    // Text shorter than four characters is padded with spaces; five characters, an empty string or
    // a line break give nullopt.
    EXPECT_EQ(FourccFromText("png"), MakeFourcc('p', 'n', 'g', ' '));
    EXPECT_EQ(FourccFromText("MJPG"), kMjpg);
    EXPECT_EQ(FourccFromText(""), std::nullopt);
    EXPECT_EQ(FourccFromText("MJPEG"), std::nullopt);
    EXPECT_EQ(FourccFromText(std::string_view("A\nB", 3)), std::nullopt);
}

} // namespace
