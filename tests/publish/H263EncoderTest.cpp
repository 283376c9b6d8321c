/*
 * Drives CH263Encoder through picture sequences and checks its bit stream three ways. First, a
 * CSparkDecoder must decode each picture within rounding of the encoder's own reconstruction and
 * above a PSNR floor against the source. Second, Fnv1a checksums over ten-picture runs pin the
 * exact output. Third, CSwfBitReader reads header and macroblock fields bit by bit. EncodeInter is
 * refused before any EncodeIntra and after Reset, so every sequence opens intra. ConvertToYuv is
 * held to a pixel-by-pixel float reference and to the padded 4:2:0 layout that Compare and
 * FlatPicture also assume: luma first, then Cb and Cr planes each a quarter its size.
 */
#include "publish/H263Encoder.h"

#include "base/Checksum.h"
#include "publish/SparkDecoder.h"
#include "publish/SyntheticFrames.h"
#include "swf/SwfBitReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

constexpr int kSearchRange = 6;

// Accumulates differences over any number of planes; largest keeps the worst absolute difference
// seen.
struct CPlaneDifference {
    int largest = 0;
    double squaredSum = 0.0;
    std::size_t count = 0;
    void Add(int a, int b) {
        largest = std::max(largest, std::abs(a - b));
        squaredSum += double(a - b) * (a - b);
        ++count;
    }
    // PSNR in dB with peak 255; identical planes report 99 instead of dividing by zero. Example:
    // 100 samples with squared sum 100 give mean 1 and 10 log10(65025), about 48.1 dB.
    double Psnr() const {
        return squaredSum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * count / squaredSum);
    }
};

// Compares a decoded picture with the visible part of a padded picture buffer.
CPlaneDifference Compare(const CDecodedPicture& decoded, const std::vector<std::uint8_t>& padded,
                         int paddedWidth, int paddedHeight) {
    CPlaneDifference difference;
    // Decoded planes are packed tightly: luma width by height, chroma (width + 1) / 2 by (height +
    // 1) / 2. The padded buffer's rows are paddedWidth and paddedWidth / 2 long. Example: 37 × 29
    // in a 48 × 32 buffer compares 19 × 15 chroma samples, with Cb from 1536 and Cr from 1920. All
    // three planes feed one difference, so the PSNR mixes luma and chroma.
    const std::size_t cbOffset = std::size_t(paddedWidth) * paddedHeight;
    const std::size_t crOffset = cbOffset + cbOffset / 4;
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            difference.Add(decoded.y[std::size_t(y) * decoded.width + x],
                           padded[std::size_t(y) * paddedWidth + x]);
        }
    }
    const int chromaWidth = (decoded.width + 1) / 2;
    for (int y = 0; y < (decoded.height + 1) / 2; ++y) {
        for (int x = 0; x < chromaWidth; ++x) {
            const std::size_t at = std::size_t(y) * chromaWidth + x;
            const std::size_t paddedAt = std::size_t(y) * (paddedWidth / 2) + x;
            difference.Add(decoded.cb[at], padded[cbOffset + paddedAt]);
            difference.Add(decoded.cr[at], padded[crOffset + paddedAt]);
        }
    }
    return difference;
}

bool EncodePicture(CH263Encoder& encoder, int index, int keyFrameInterval, int width, int height,
                   const std::vector<std::uint8_t>& picture, int quantiser, bool fullSearch = false) {
    // Intra at every index divisible by keyFrameInterval, starting at 0, so the first picture
    // always gives EncodeInter its reference. Only the intra call takes the size, and the true
    // argument sets the header's deblocking bit, as the header tests show.
    return index % keyFrameInterval == 0
               ? encoder.EncodeIntra(width, height, picture.data(), quantiser, true)
               : encoder.EncodeInter(picture.data(), quantiser, true, kSearchRange, fullSearch);
}

// Header fields in stream order; width and height stay 0 unless the size code is 0 or 1.
struct CPictureHeader {
    std::uint32_t startCode, version, temporalReference, sizeCode, width = 0, height = 0;
    std::uint32_t pictureType, deblocking, quantiser, extraInformation;
};

// Reads 17 + 5 + 8 + 3 bits, then two size fields of 8 bits for code 0 or 16 bits for code 1, then
// 2 + 1 + 5 + 1 bits. A fixed size thus takes 42 bits, code 0 takes 58 and code 1 takes 74.
CPictureHeader ReadHeader(CSwfBitReader& bits) {
    CPictureHeader header{};
    header.startCode = bits.UBits(17);
    header.version = bits.UBits(5);
    header.temporalReference = bits.UBits(8);
    header.sizeCode = bits.UBits(3);
    if (header.sizeCode <= 1) {
        const int fieldBits = header.sizeCode == 0 ? 8 : 16;
        header.width = bits.UBits(fieldBits);
        header.height = bits.UBits(fieldBits);
    }
    header.pictureType = bits.UBits(2);
    header.deblocking = bits.UBits(1);
    header.quantiser = bits.UBits(5);
    header.extraInformation = bits.UBits(1);
    return header;
}

// The first two thirds of the buffer are luma, padding included, and the rest is chroma. Example:
// 16 × 16 gives 384 bytes, of which the first 256 are set to luma.
std::vector<std::uint8_t> FlatPicture(int width, int height, std::uint8_t luma, std::uint8_t chroma) {
    std::vector<std::uint8_t> picture(CH263Encoder::PictureBufferSize(width, height), chroma);
    const std::size_t lumaSize = picture.size() * 2 / 3;
    std::fill(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(lumaSize), luma);
    return picture;
}

// --- Decoding through libavcodec -------------------------------------------------------------

struct CRoundTripCase {
    CSyntheticScene scene;
    int width;
    int height;
    int quantiser;
    // Indices divisible by this are intra; 16 with sixteen pictures leaves only picture 0 intra.
    int keyFrameInterval;
    bool fullSearch;
    double smallestPsnr; // decoded against the source
};

class H263EncoderRoundTrip : public testing::TestWithParam<CRoundTripCase> {};

TEST_P(H263EncoderRoundTrip, LibavcodecDecodesTheEncodersReconstruction) {
    const CRoundTripCase c = GetParam();
    CH263Encoder encoder;
    CSparkDecoder decoder;
    ASSERT_TRUE(decoder.IsOpen());
    // One decoder sees every picture in order, so its reference follows the encoder's and any
    // mismatch would grow over the P-pictures.
    for (int index = 0; index < 16; ++index) {
        const std::vector<std::uint8_t> picture = SyntheticPicture(c.scene, c.width, c.height, index);
        ASSERT_TRUE(EncodePicture(encoder, index, c.keyFrameInterval, c.width, c.height, picture, c.quantiser,
                                  c.fullSearch));
        CDecodedPicture decoded;
        ASSERT_TRUE(decoder.Decode(encoder.Output(), encoder.OutputSize(), decoded)) << "picture " << index;
        ASSERT_EQ(decoded.width, c.width);
        ASSERT_EQ(decoded.height, c.height);
        // Only the two inverse transforms differ, by rounding; nothing may build up over P-pictures.
        const CPlaneDifference drift =
            Compare(decoded, encoder.Reconstruction(), encoder.PaddedWidth(), encoder.PaddedHeight());
        EXPECT_LE(drift.largest, 2) << "picture " << index;
        EXPECT_GT(drift.Psnr(), 55.0) << "picture " << index;
        // Loss against the source includes quantisation, so only the case's floor applies here.
        const CPlaneDifference loss =
            Compare(decoded, picture, encoder.PaddedWidth(), encoder.PaddedHeight());
        EXPECT_GT(loss.Psnr(), c.smallestPsnr) << "picture " << index;
    }
}

// Sizes such as 37 × 29, 17 × 9, 1 × 1 and 300 × 20 are not whole macroblocks, so they exercise
// padding; quantisers span 1 to 31 and one case searches fully. The floors drop where the
// quantiser is coarse or the picture tiny.
INSTANTIATE_TEST_SUITE_P(
    Scenes, H263EncoderRoundTrip,
    testing::Values(CRoundTripCase{CSyntheticScene::Flat, 48, 32, 4, 5, false, 60.0},
                    CRoundTripCase{CSyntheticScene::Gradient, 176, 144, 4, 5, false, 40.0},
                    CRoundTripCase{CSyntheticScene::MovingSquare, 64, 48, 4, 5, false, 38.0},
                    CRoundTripCase{CSyntheticScene::MovingSquare, 64, 48, 15, 5, true, 30.0},
                    CRoundTripCase{CSyntheticScene::MovingSquare, 80, 64, 2, 16, false, 38.0},
                    CRoundTripCase{CSyntheticScene::Noise, 37, 29, 2, 5, false, 38.0},
                    CRoundTripCase{CSyntheticScene::Noise, 300, 20, 31, 5, false, 15.0},
                    CRoundTripCase{CSyntheticScene::Gradient, 1, 1, 4, 5, false, 20.0},
                    CRoundTripCase{CSyntheticScene::MovingSquare, 17, 9, 1, 5, false, 20.0}));

TEST(H263Encoder, ChangesSizeAtAnIntraPicture) {
    CH263Encoder encoder;
    CSparkDecoder decoder;
    // Two intra sizes in one encoder, each followed by a P-picture; 48 × 17 pads to 48 × 32 after
    // 32 × 32. The decoder must follow the size change too.
    for (const auto& [width, height] : {std::pair{32, 32}, std::pair{48, 17}}) {
        const std::vector<std::uint8_t> picture =
            SyntheticPicture(CSyntheticScene::Gradient, width, height, 0);
        ASSERT_TRUE(encoder.EncodeIntra(width, height, picture.data(), 4, true));
        CDecodedPicture decoded;
        ASSERT_TRUE(decoder.Decode(encoder.Output(), encoder.OutputSize(), decoded));
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_GT(Compare(decoded, picture, encoder.PaddedWidth(), encoder.PaddedHeight()).Psnr(), 40.0);
        ASSERT_TRUE(encoder.EncodeInter(picture.data(), 4, true, kSearchRange, false));
        ASSERT_TRUE(decoder.Decode(encoder.Output(), encoder.OutputSize(), decoded));
    }
    EXPECT_EQ(encoder.TemporalReference(), 4); // counted since the reset, across the size change
}

// A P-picture of new content codes intra macroblocks, which must decode like the rest.
TEST(H263Encoder, SceneCutGivesIntraMacroblocksInAPPicture) {
    constexpr int width = 64, height = 48;
    CH263Encoder encoder;
    CSparkDecoder decoder;
    const std::vector<std::uint8_t> flat = FlatPicture(width, height, 30, 128);
    const std::vector<std::uint8_t> cut = SyntheticPicture(CSyntheticScene::Noise, width, height, 3);
    ASSERT_TRUE(encoder.EncodeIntra(width, height, flat.data(), 4, true));
    CDecodedPicture decoded;
    ASSERT_TRUE(decoder.Decode(encoder.Output(), encoder.OutputSize(), decoded));
    ASSERT_TRUE(encoder.EncodeInter(cut.data(), 4, true, kSearchRange, false));
    // Motion of the last EncodeInter: at least one record must have chosen intra for noise over a
    // flat reference.
    const auto& motion = encoder.Motion();
    EXPECT_GT(std::count_if(motion.begin(), motion.end(),
                            [](const SMacroblockMotion& m) { return m.mode == SMacroblockMotion::kIntra; }),
              0);
    ASSERT_TRUE(decoder.Decode(encoder.Output(), encoder.OutputSize(), decoded));
    EXPECT_LE(
        Compare(decoded, encoder.Reconstruction(), encoder.PaddedWidth(), encoder.PaddedHeight()).largest, 2);
}

// --- Golden output ---------------------------------------------------------------------------

struct CGoldenCase {
    const char* name;
    CSyntheticScene scene;
    int width;
    int height;
    int quantiser;
    std::uint64_t checksum;
};

class H263EncoderGolden : public testing::TestWithParam<CGoldenCase> {};

// Ten pictures, an I-picture every fifth: any change of these checksums changes the bit stream
// and must be on purpose.
TEST_P(H263EncoderGolden, OutputIsUnchanged) {
    const CGoldenCase c = GetParam();
    CH263Encoder encoder;
    // Chaining the checksum through all ten outputs means a changed byte or a changed picture
    // order both show.
    std::uint64_t checksum = kFnv1aStart;
    for (int index = 0; index < 10; ++index) {
        const std::vector<std::uint8_t> picture = SyntheticPicture(c.scene, c.width, c.height, index);
        ASSERT_TRUE(EncodePicture(encoder, index, 5, c.width, c.height, picture, c.quantiser));
        checksum = Fnv1a(checksum, encoder.Output(), encoder.OutputSize());
    }
    EXPECT_EQ(checksum, c.checksum) << std::hex << "0x" << checksum;
}

// The lambda names each instance after its name field, so a failure reads as, for example,
// square_q15.
INSTANTIATE_TEST_SUITE_P(
    Sequences, H263EncoderGolden,
    testing::Values(CGoldenCase{"flat", CSyntheticScene::Flat, 48, 32, 4, 0xf2a53e8189a26547ull},
                    CGoldenCase{"gradient", CSyntheticScene::Gradient, 40, 24, 4, 0x5cd0b6569ede8322ull},
                    CGoldenCase{"square", CSyntheticScene::MovingSquare, 64, 48, 4, 0x86c4406082f0e908ull},
                    CGoldenCase{"square_q15", CSyntheticScene::MovingSquare, 64, 48, 15,
                                0xf1b2e47422a61effull},
                    CGoldenCase{"noise", CSyntheticScene::Noise, 37, 29, 2, 0x5a0d2e31d3682152ull}),
    [](const testing::TestParamInfo<CGoldenCase>& golden) { return golden.param.name; });

// --- Picture header --------------------------------------------------------------------------

struct CSizeCase {
    int width, height;
    std::uint32_t sizeCode;
};

// Standard sizes map to codes 2 to 6. Any other size is written explicitly, with code 0 when width
// and height both fit 8 bits and code 1 otherwise. Example: 256 × 16 needs 16-bit fields for its
// width, while 144 × 176, a standard size turned on its side, still takes code 0.
TEST(H263Encoder, HeaderCarriesTheSizeCodeAndExplicitSizeFields) {
    const CSizeCase cases[] = {{176, 144, 3}, {352, 288, 2}, {128, 96, 4},  {320, 240, 5},
                               {160, 120, 6}, {300, 300, 1}, {200, 150, 0}, {255, 255, 0},
                               {256, 16, 1},  {16, 256, 1},  {1, 1, 0},     {144, 176, 0}};
    for (const CSizeCase& c : cases) {
        // A fresh encoder per case, so the temporal reference starts at 0.
        CH263Encoder encoder;
        const std::vector<std::uint8_t> picture = FlatPicture(c.width, c.height, 100, 128);
        ASSERT_TRUE(encoder.EncodeIntra(c.width, c.height, picture.data(), 7, true));
        CSwfBitReader bits(encoder.Output(), encoder.OutputSize());
        const CPictureHeader header = ReadHeader(bits);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(header.startCode, 1u);
        EXPECT_EQ(header.version, 1u);
        EXPECT_EQ(header.temporalReference, 0u);
        EXPECT_EQ(header.sizeCode, c.sizeCode);
        if (c.sizeCode <= 1) {
            EXPECT_EQ(header.width, std::uint32_t(c.width));
            EXPECT_EQ(header.height, std::uint32_t(c.height));
        }
        EXPECT_EQ(header.pictureType, 0u);
        EXPECT_EQ(header.deblocking, 1u);
        EXPECT_EQ(header.quantiser, 7u);
        EXPECT_EQ(header.extraInformation, 0u);
    }
}

TEST(H263Encoder, QuantiserIsKeptWithinTheFieldsRange) {
    CH263Encoder encoder;
    const std::vector<std::uint8_t> picture = FlatPicture(16, 16, 100, 128);
    // Quantiser 0 is raised to 1 and 40 is lowered to 31, the largest value 5 bits hold; passing
    // false clears the deblocking bit.
    for (const auto& [asked, written] : {std::pair{0, 1u}, std::pair{31, 31u}, std::pair{40, 31u}}) {
        ASSERT_TRUE(encoder.EncodeIntra(16, 16, picture.data(), asked, false));
        CSwfBitReader bits(encoder.Output(), encoder.OutputSize());
        const CPictureHeader header = ReadHeader(bits);
        EXPECT_EQ(header.quantiser, written);
        EXPECT_EQ(header.deblocking, 0u);
    }
}

TEST(H263Encoder, TemporalReferenceWrapsAfter255) {
    CH263Encoder encoder;
    const std::vector<std::uint8_t> picture = FlatPicture(16, 16, 100, 128);
    ASSERT_TRUE(encoder.EncodeIntra(16, 16, picture.data(), 4, true));
    // 256 P-pictures after the intra at 0: the 8-bit field counts 1 to 255 and then reads 0 for
    // picture 256.
    for (int index = 1; index <= 256; ++index) {
        ASSERT_TRUE(encoder.EncodeInter(picture.data(), 4, true, kSearchRange, false));
        CSwfBitReader bits(encoder.Output(), encoder.OutputSize());
        const CPictureHeader header = ReadHeader(bits);
        ASSERT_EQ(header.temporalReference, std::uint32_t(index % 256)) << "picture " << index;
        EXPECT_EQ(header.pictureType, 1u);
    }
    encoder.Reset();
    ASSERT_TRUE(encoder.EncodeIntra(16, 16, picture.data(), 4, true));
    CSwfBitReader bits(encoder.Output(), encoder.OutputSize());
    EXPECT_EQ(ReadHeader(bits).temporalReference, 0u);
}

// --- Macroblock layer ------------------------------------------------------------------------

TEST(H263Encoder, FlatGreyIntraBlocksHaveDc255AndNoCoefficients) {
    CH263Encoder encoder;
    const std::vector<std::uint8_t> picture = FlatPicture(16, 16, 128, 128);
    ASSERT_TRUE(encoder.EncodeIntra(16, 16, picture.data(), 4, true));
    CSwfBitReader bits(encoder.Output(), encoder.OutputSize());
    ReadHeader(bits);
    EXPECT_EQ(bits.UBits(1), 1u);   // MCBPC: intra, no chroma coefficients
    EXPECT_EQ(bits.UBits(4), 0x3u); // CBPY: no luma coefficients
    for (int block = 0; block < 6; ++block) {
        EXPECT_EQ(bits.UBits(8), 255u) << "INTRADC of block " << block;
    }
    // 58 + 1 + 4 + 48 = 111 bits fill 14 bytes, leaving one zero bit of alignment.
    EXPECT_LT(bits.BitsLeft(), 8u); // only the alignment follows
    EXPECT_EQ(bits.UBits(static_cast<int>(bits.BitsLeft())), 0u);
    EXPECT_EQ(encoder.Reconstruction()[0], 128);
}

TEST(H263Encoder, PPictureEqualToItsReferenceSkipsEveryMacroblock) {
    constexpr int width = 48, height = 32; // 3 × 2 macroblocks
    CH263Encoder encoder;
    const std::vector<std::uint8_t> picture = SyntheticPicture(CSyntheticScene::Gradient, width, height, 0);
    ASSERT_TRUE(encoder.EncodeIntra(width, height, picture.data(), 4, true));
    // A copy, since the next call overwrites Reconstruction and the final check compares against
    // this state.
    const std::vector<std::uint8_t> reference = encoder.Reconstruction();
    // Encoding the reconstruction itself leaves zero residual at zero motion, so every macroblock
    // can be skipped.
    ASSERT_TRUE(encoder.EncodeInter(reference.data(), 4, true, kSearchRange, false));
    CSwfBitReader bits(encoder.Output(), encoder.OutputSize());
    EXPECT_EQ(ReadHeader(bits).pictureType, 1u);
    for (int macroblock = 0; macroblock < 6; ++macroblock) {
        EXPECT_EQ(bits.UBits(1), 1u) << "COD of macroblock " << macroblock;
    }
    EXPECT_EQ(bits.BitsLeft(), 0u); // 58 header bits + 6 = 8 bytes exactly
    EXPECT_EQ(encoder.Reconstruction(), reference);
}

TEST(H263Encoder, RefusesPPicturesWithoutAnIntraPictureAndImpossibleSizes) {
    CH263Encoder encoder;
    const std::vector<std::uint8_t> picture = FlatPicture(16, 16, 100, 128);
    EXPECT_FALSE(encoder.EncodeInter(picture.data(), 4, true, kSearchRange, false));
    EXPECT_EQ(encoder.OutputSize(), 0u);
    // Width 0, height 65536 (beyond even the 16-bit size field) and a null picture are each
    // refused.
    EXPECT_FALSE(encoder.EncodeIntra(0, 16, picture.data(), 4, true));
    EXPECT_FALSE(encoder.EncodeIntra(16, 65536, picture.data(), 4, true));
    EXPECT_FALSE(encoder.EncodeIntra(16, 16, nullptr, 4, true));
    // The failed intra calls left no reference, so inter is still refused.
    EXPECT_FALSE(encoder.EncodeInter(picture.data(), 4, true, kSearchRange, false));
    ASSERT_TRUE(encoder.EncodeIntra(16, 16, picture.data(), 4, true));
    encoder.Reset();
    EXPECT_FALSE(encoder.EncodeInter(picture.data(), 4, true, kSearchRange, false));
}

// --- Input conversion ------------------------------------------------------------------------

TEST(H263Encoder, PictureIsPaddedToWholeMacroblocksWithBlackAndNeutralChroma) {
    // 300 rounds up to 304, the next multiple of 16. The buffer is pre-filled with 7, so every
    // padded byte read below must have been written by the conversion.
    constexpr int side = 300;
    const std::vector<std::uint8_t> frame(std::size_t(side) * side * 3, 255);
    std::vector<std::uint8_t> picture(CH263Encoder::PictureBufferSize(side, side), 7);
    ASSERT_EQ(picture.size(), std::size_t(304) * 304 * 3 / 2);
    CH263Encoder::ConvertToYuv(side, side, frame.data(), 3, picture.data());
    const std::size_t cb = 304 * 304, cr = cb + cb / 4;
    EXPECT_EQ(picture[299], 235); // white in studio range
    EXPECT_EQ(picture[300], 0);
    EXPECT_EQ(picture[303 * 304 + 10], 0);
    // Chroma 149 covers columns 298 and 299 inside the frame; 150 covers 300 and 301 outside it.
    // White has equal channels, so even inside chroma is 128.
    EXPECT_EQ(picture[cb + 149], 128);
    EXPECT_EQ(picture[cb + 150], 128);
    // The last Cr sample, wholly in the padding.
    EXPECT_EQ(picture[cr + 151 * 152 + 151], 128);
    CH263Encoder encoder;
    ASSERT_TRUE(encoder.EncodeIntra(side, side, picture.data(), 4, true));
    EXPECT_EQ(encoder.PaddedWidth(), 304);
    EXPECT_EQ(encoder.PaddedHeight(), 304);
}

TEST(H263Encoder, ConversionAveragesChromaOverThePixelsInsideTheFrame) {
    // 3 × 1 pixels: red, green, blue (B, G, R bytes), 4 bytes each.
    const std::uint8_t frame[] = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9};
    std::vector<std::uint8_t> picture(CH263Encoder::PictureBufferSize(3, 1));
    CH263Encoder::ConvertToYuv(3, 1, frame, 4, picture.data());
    // Padding gives 16 × 16: Cb starts at 256 and Cr 64 samples later. The fourth byte 9 of each
    // pixel is stepped over by bytesPerPixel 4.
    const std::size_t cb = 16 * 16, cr = cb + 64;
    // Studio range: luma 16 + 219/255 Y, chroma 128 + 224/255 of the difference.
    EXPECT_EQ(picture[0], 81);  // 16 + 219/255 × 0.299 × 255 + 0.5
    EXPECT_EQ(picture[1], 145); // 16 + 219/255 × 0.587 × 255 + 0.5
    EXPECT_EQ(picture[2], 41);  // 16 + 219/255 × 0.114 × 255 + 0.5
    EXPECT_EQ(picture[3], 0);   // right of the frame
    EXPECT_EQ(picture[16], 0);  // below the frame
    // Group 0 averages red and green, group 1 holds blue alone.
    EXPECT_EQ(picture[cb], 72);      // ((-37.80 + 128) + (-74.20 + 128)) / 2 + 0.5
    EXPECT_EQ(picture[cr], 137);     // ((112 + 128) + (-93.79 + 128)) / 2 + 0.5
    EXPECT_EQ(picture[cb + 1], 240); // 112 + 128 + 0.5
    EXPECT_EQ(picture[cr + 1], 110); // -18.21 + 128 + 0.5
    EXPECT_EQ(picture[cb + 2], 128); // outside the frame
}

// The formulas as written, pixel by pixel, for comparison with the vectorised conversion.
std::vector<std::uint8_t> ReferenceConversion(int width, int height, const std::vector<std::uint8_t>& pixels,
                                              int bytesPerPixel) {
    // Pads each side up to a multiple of 16, for example 37 × 29 to 48 × 32. It then visits 2 × 2
    // groups, so every luma sample, padding included, is written alongside its group's chroma.
    const int paddedWidth = (width + 15) / 16 * 16, paddedHeight = (height + 15) / 16 * 16;
    std::vector<std::uint8_t> picture(std::size_t(paddedWidth) * paddedHeight * 3 / 2);
    const std::size_t cb = std::size_t(paddedWidth) * paddedHeight, cr = cb + cb / 4;
    for (int groupY = 0; groupY < paddedHeight / 2; ++groupY) {
        for (int groupX = 0; groupX < paddedWidth / 2; ++groupX) {
            float sumCb = 0.0f, sumCr = 0.0f;
            int inside = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = 2 * groupX + dx, y = 2 * groupY + dy;
                    std::uint8_t& luma = picture[std::size_t(y) * paddedWidth + x];
                    luma = 0;
                    // Pixels outside the frame keep luma 0 and add nothing to the chroma sums.
                    if (x < width && y < height) {
                        const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * bytesPerPixel];
                        const float b = p[0], g = p[1], r = p[2];
                        const float lumaScale = 219.0f / 255.0f, chromaScale = 224.0f / 255.0f;
                        // The cast truncates, so adding 16.5 applies the offset 16 and rounds
                        // these non-negative values to nearest.
                        luma = static_cast<std::uint8_t>(lumaScale * (0.299f * r + 0.587f * g + 0.114f * b) +
                                                         16.5f);
                        sumCb += chromaScale * (-0.16874f * r - 0.33126f * g + 0.5f * b) + 128.0f;
                        sumCr += chromaScale * (0.5f * r - 0.41869f * g - 0.08131f * b) + 128.0f;
                        ++inside;
                    }
                }
            }
            const std::size_t at = std::size_t(groupY) * (paddedWidth / 2) + groupX;
            // Chroma averages only pixels inside the frame. At 37 × 29, group (18, 14) covers
            // pixel (36, 28) alone and takes its value; a group wholly outside gets 128.
            picture[cb + at] = inside ? static_cast<std::uint8_t>(sumCb / float(inside) + 0.5f) : 128;
            picture[cr + at] = inside ? static_cast<std::uint8_t>(sumCr / float(inside) + 0.5f) : 128;
        }
    }
    return picture;
}

TEST(H263Encoder, ConversionComputesTheFormulasExactly) {
    for (const auto& [width, height, bytesPerPixel] :
         {std::tuple{37, 29, 3}, std::tuple{64, 16, 4}, std::tuple{9, 2, 3}}) {
        std::vector<std::uint8_t> pixels(std::size_t(width) * height * bytesPerPixel);
        std::uint32_t random = 99;
        for (std::uint8_t& byte : pixels) {
            // A fixed-seed linear congruential generator whose top 8 bits fill the pixels, so
            // every run sees the same input.
            random = random * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(random >> 24);
        }
        std::vector<std::uint8_t> picture(CH263Encoder::PictureBufferSize(width, height));
        CH263Encoder::ConvertToYuv(width, height, pixels.data(), bytesPerPixel, picture.data());
        // Exact equality: the vectorised conversion must reproduce the float formulas down to the
        // last rounding.
        EXPECT_EQ(picture, ReferenceConversion(width, height, pixels, bytesPerPixel))
            << width << "x" << height;
    }
}

} // namespace
