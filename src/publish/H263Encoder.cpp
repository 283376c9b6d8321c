/*
 * Codes each picture by walking its macroblocks in raster order. Blocks are transformed and
 * quantised into levels_, the headers and block events go out through bits_ into output_, and the
 * same levels are rebuilt into what a decoder reconstructs. I-pictures rebuild straight into
 * reference_. P-pictures first run the motion search for every macroblock against reference_, then
 * code each macroblock against its motion-compensated prediction into reconstruction_, and swap
 * the two buffers on success so the next picture predicts from the one just coded. EncodeInter
 * needs an earlier successful EncodeIntra, whose SetUpSize fixes the size and allocates every
 * buffer.
 */
#include "publish/H263Encoder.h"

#include "publish/BlockPixels.h"
#include "publish/H263Dct.h"
#include "publish/H263Quantiser.h"
#include "publish/YuvConversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kMacroblockSize = 16;
constexpr int kLargestSide = 65535;
// Blocks 0..3 are luma and 4, 5 are Cb and Cr, so bits 5..2 of a CBP hold the luma blocks (cbp >>
// 2) and bits 1..0 the chroma blocks (cbp & 3); block 4, for example, gives 32 >> 4 = 2.
constexpr int kCbpOfBlock0 = 32; // the CBP bit of block k is kCbpOfBlock0 >> k

struct SStandardSize {
    int width, height, code;
};
// Sizes with their own picture size code; any other size writes its width and height into the
// header.
constexpr SStandardSize kStandardSizes[] = {
    {352, 288, 2}, {176, 144, 3}, {128, 96, 4}, {320, 240, 5}, {160, 120, 6}};

// Example: 100 gives (100 + 15) / 16 * 16 = 112; multiples of 16 stay as they are.
int RoundUpToMacroblocks(int size) {
    return (size + kMacroblockSize - 1) / kMacroblockSize * kMacroblockSize;
}

// Saturates to the byte range: -5 gives 0, 300 gives 255.
std::uint8_t Clip(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Chroma vector component from a luma one, both in half pixels of their planes.
int ChromaVector(int luma) {
    // Luma 4 gives 2, luma 5 gives 2 | 1 = 3, luma 6 gives 3 | 1 = 3; with an arithmetic shift,
    // luma -3 gives -2 | 1 = -1.
    return luma % 4 == 0 ? luma >> 1 : (luma >> 1) | 1;
}

// The transform of a flat block is known once computed: its DC coefficient by sample value
// (-1 should the transform give a non-zero AC coefficient, which it does not).
const std::array<int, 256>& FlatBlockDc() {
    // Built on first use by running Forward on each of the 256 flat blocks; a static local is
    // initialised only once, even when several threads reach it together.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> dc{};
        alignas(16) std::int16_t samples[64];
        alignas(16) std::int16_t coefficients[64];
        for (int value = 0; value < 256; ++value) {
            std::fill(samples, samples + 64, static_cast<std::int16_t>(value));
            H263Dct::Forward(samples, coefficients);
            const bool acZero =
                std::all_of(coefficients + 1, coefficients + 64, [](std::int16_t c) { return c == 0; });
            dc[static_cast<std::size_t>(value)] = acZero ? coefficients[0] : -1;
        }
        return dc;
    }();
    return table;
}

} // namespace

CH263Encoder::CH263Encoder() : bits_(output_) {
}

// Both sides must match: 176 × 144 gives 3, 300 × 200 gives 1 (width above 255) and 200 × 100
// gives 0.
int CH263Encoder::SizeCode(int width, int height) {
    for (const SStandardSize& size : kStandardSizes) {
        if (size.width == width && size.height == height) {
            return size.code;
        }
    }
    return width > 255 || height > 255 ? 1 : 0;
}

// Example: 100 × 50 pads to 112 × 64, which is 7168 luma bytes plus two quarter-size chroma
// planes, 10752 bytes in all.
std::size_t CH263Encoder::PictureBufferSize(int width, int height) {
    return static_cast<std::size_t>(RoundUpToMacroblocks(width)) * RoundUpToMacroblocks(height) * 3 / 2;
}

void CH263Encoder::ConvertToYuv(int width, int height, const std::uint8_t* pixels, int bytesPerPixel,
                                std::uint8_t* picture) {
    ConvertBgrToYuv(width, height, pixels, bytesPerPixel, RoundUpToMacroblocks(width),
                    RoundUpToMacroblocks(height), picture);
}

// Frees the buffers instead of only clearing them; with width_ at 0, EncodeInter refuses until the
// next EncodeIntra.
void CH263Encoder::Reset() {
    motionSearch_.Release();
    reference_ = {};
    reconstruction_ = {};
    motion_ = {};
    width_ = height_ = 0;
    paddedWidth_ = paddedHeight_ = 0;
    macroblockRows_ = macroblockColumns_ = 0;
    temporalReference_ = 0;
}

void CH263Encoder::SetUpSize(int width, int height) {
    width_ = 0; // stays unset should an allocation fail
    height_ = 0;
    paddedWidth_ = RoundUpToMacroblocks(width);
    paddedHeight_ = RoundUpToMacroblocks(height);
    chromaStride_ = paddedWidth_ / 2;
    // For 176 × 144: Y takes 25344 bytes, Cb starts there, Cr starts at 25344 + 6336 = 31680, and
    // the whole picture is 38016 bytes in 9 rows of 11 macroblocks.
    cbOffset_ = static_cast<std::size_t>(paddedWidth_) * paddedHeight_;
    crOffset_ = cbOffset_ + cbOffset_ / 4;
    pictureSize_ = cbOffset_ * 3 / 2;
    macroblockRows_ = paddedHeight_ / kMacroblockSize;
    macroblockColumns_ = paddedWidth_ / kMacroblockSize;
    sizeCode_ = SizeCode(width, height);
    // Each allocation here may throw std::bad_alloc; EncodeIntra catches it and calls Reset.
    reference_.assign(pictureSize_, 0);
    reconstruction_.assign(pictureSize_, 0);
    motion_.assign(static_cast<std::size_t>(macroblockRows_) * macroblockColumns_, SMacroblockMotion{});
    motionSearch_.Allocate(paddedWidth_, paddedHeight_);
    // Set last, so a non-zero width_ means every buffer has been sized for it.
    width_ = width;
    height_ = height;
}

bool CH263Encoder::EncodeIntra(int width, int height, const std::uint8_t* picture, int quantiser,
                               bool deblocking) {
    // Cleared before any check, so each false return leaves Output() empty.
    output_.clear();
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide || picture == nullptr) {
        return false;
    }
    try {
        // The buffers and motion search planes are reallocated only when the size changes.
        if (width != width_ || height != height_) {
            SetUpSize(width, height);
        }
        BeginPicture(kIntraPicture, quantiser, deblocking);
        for (int row = 0; row < macroblockRows_; ++row) {
            for (int column = 0; column < macroblockColumns_; ++column) {
                // Intra macroblocks read nothing from the reference, so they are rebuilt straight
                // into reference_, which is the prediction source of the next P-picture.
                CodeIntraMacroblock(picture, column, row, false, reference_.data());
            }
        }
        EndPicture();
        return true;
    } catch (const std::bad_alloc&) {
        // The buffers may be only partly sized, so the whole stream state is dropped and the next
        // picture must be an I-picture.
        Reset();
        output_.clear();
        return false;
    }
}

bool CH263Encoder::EncodeInter(const std::uint8_t* picture, int quantiser, bool deblocking, int searchRange,
                               bool fullSearch) {
    output_.clear();
    // width_ stays 0 until an I-picture succeeds, and returns to 0 after Reset.
    if (width_ == 0 || picture == nullptr) {
        return false;
    }
    try {
        // Runs on every picture because the swap below changes which buffer reference_ holds; this
        // builds the half-pixel planes from the current one.
        motionSearch_.SetReference(reference_.data());
        // The whole picture is searched first, so motion_ holds every vector and mode before
        // coding starts.
        for (int row = 0; row < macroblockRows_; ++row) {
            for (int column = 0; column < macroblockColumns_; ++column) {
                motion_[static_cast<std::size_t>(row) * macroblockColumns_ + column] =
                    motionSearch_.Search(picture, column, row, searchRange, fullSearch);
            }
        }
        BeginPicture(kPredictedPicture, quantiser, deblocking);
        for (int row = 0; row < macroblockRows_; ++row) {
            for (int column = 0; column < macroblockColumns_; ++column) {
                const SMacroblockMotion& motion =
                    motion_[static_cast<std::size_t>(row) * macroblockColumns_ + column];
                CodeInterMacroblock(picture, column, row, motion, reconstruction_.data());
            }
        }
        EndPicture();
        // Reached only on success: after a bad_alloc, reference_ is still the previous picture and
        // the temporal reference is not advanced.
        std::swap(reference_, reconstruction_);
        return true;
    } catch (const std::bad_alloc&) {
        output_.clear();
        return false;
    }
}

void CH263Encoder::BeginPicture(int pictureType, int quantiser, bool deblocking) {
    // The clamped value is both written into the header and used for every block of the picture.
    quantiser_ = std::clamp(quantiser, H263Quantiser::kSmallestQuantiser, H263Quantiser::kLargestQuantiser);
    bits_.Put(1, 17);                                    // picture start code
    bits_.Put(1, 5);                                     // version: escape format 1
    bits_.Put(temporalReference_, 8);                    // temporal reference
    bits_.Put(static_cast<std::uint32_t>(sizeCode_), 3); // picture size
    // Code 0 carries each side in 8 bits and code 1 in 16, which matches the 255 threshold of
    // SizeCode; standard sizes carry no dimensions.
    if (sizeCode_ == 0) {
        bits_.Put(static_cast<std::uint32_t>(width_), 8);  // width
        bits_.Put(static_cast<std::uint32_t>(height_), 8); // height
    } else if (sizeCode_ == 1) {
        bits_.Put(static_cast<std::uint32_t>(width_), 16);  // width
        bits_.Put(static_cast<std::uint32_t>(height_), 16); // height
    }
    bits_.Put(static_cast<std::uint32_t>(pictureType), 2); // picture type
    bits_.PutBit(deblocking);                              // deblocking flag
    bits_.Put(static_cast<std::uint32_t>(quantiser_), 5);  // quantiser
    bits_.PutBit(false);                                   // extra information flag
}

void CH263Encoder::EndPicture() {
    bits_.Align();
    ++temporalReference_; // wraps from 255 to 0
}

// Returns the offset of the top-left sample and the row stride of block 0..5 of macroblock
// (column, row). Example: column 2, row 1, block 3 starts at x = 32 + 8 = 40, y = 16 + 8 = 24 of
// Y, and block 4 at (16, 8) of Cb.
CH263Encoder::SBlockPlace CH263Encoder::BlockPlace(int column, int row, int block) const {
    if (block < 4) {
        const int x = kMacroblockSize * column + 8 * (block & 1);
        const int y = kMacroblockSize * row + 8 * (block >> 1);
        return {static_cast<std::size_t>(y) * paddedWidth_ + x, paddedWidth_};
    }
    const std::size_t plane = block == 4 ? cbOffset_ : crOffset_;
    return {plane + static_cast<std::size_t>(8 * row) * chromaStride_ + 8 * column, chromaStride_};
}

bool CH263Encoder::QuantiseIntraBlock(const std::uint8_t* pixels, int stride, std::int16_t* levels) const {
    // A flat block skips the transform: its DC comes from the precomputed table, every AC level is
    // zero, and false leaves its CBP bit clear.
    if (BlockPixels::IsFlat(pixels, stride)) {
        const int dc = FlatBlockDc()[pixels[0]];
        // A -1 in the table sends the block down the full path.
        if (dc >= 0) {
            std::fill(levels, levels + 64, std::int16_t{0});
            levels[0] = static_cast<std::int16_t>(H263Quantiser::IntraDcLevel(dc));
            return false;
        }
    }
    alignas(16) std::int16_t samples[64];
    alignas(16) std::int16_t coefficients[64];
    BlockPixels::Load(pixels, stride, samples);
    H263Dct::Forward(samples, coefficients);
    // The returned flag becomes the block's CBP bit.
    return H263Quantiser::QuantiseIntra(coefficients, quantiser_, levels);
}

void CH263Encoder::WriteMacroblockHeader(SVlcCode mcbpc, int cbpy) {
    bits_.Put(mcbpc.code, mcbpc.length); // MCBPC
    const SVlcCode cbpyCode = H263Vlc::Cbpy(cbpy);
    bits_.Put(cbpyCode.code, cbpyCode.length); // CBPY
}

void CH263Encoder::CodeIntraMacroblock(const std::uint8_t* picture, int column, int row,
                                       bool inPredictedPicture, std::uint8_t* target) {
    int cbp = 0;
    for (int block = 0; block < 6; ++block) {
        const SBlockPlace place = BlockPlace(column, row, block);
        if (QuantiseIntraBlock(picture + place.offset, place.stride, levels_[block])) {
            cbp |= kCbpOfBlock0 >> block;
        }
    }
    if (inPredictedPicture) {
        bits_.PutBit(false); // COD: coded
        // Intra macroblocks of a P-picture use the inter MCBPC table with the intra mode, and
        // their CBPY is sent uncomplemented, as in an I-picture.
        WriteMacroblockHeader(H263Vlc::InterMcbpc(SMacroblockMotion::kIntra, cbp & 3), cbp >> 2);
    } else {
        WriteMacroblockHeader(H263Vlc::IntraMcbpc(cbp & 3), cbp >> 2);
    }
    WriteIntraBlocks(cbp);
    // target is reference_ in an I-picture and reconstruction_ in a P-picture.
    ReconstructIntra(column, row, cbp, target);
}

void CH263Encoder::WriteIntraBlocks(int cbp) {
    for (int block = 0; block < 6; ++block) {
        const int dc = levels_[block][0];
        // Every block sends its DC whether or not its CBP bit is set; level 128 is written as 255.
        bits_.Put(static_cast<std::uint32_t>(dc == 128 ? 255 : dc), 8); // INTRADC
        if (cbp & (kCbpOfBlock0 >> block)) {
            H263Vlc::WriteBlockEvents(bits_, levels_[block], 1);
        }
    }
}

void CH263Encoder::ReconstructIntra(int column, int row, int cbp, std::uint8_t* target) const {
    for (int block = 0; block < 6; ++block) {
        const SBlockPlace place = BlockPlace(column, row, block);
        if ((cbp & (kCbpOfBlock0 >> block)) == 0) {
            // An uncoded block holds only its DC level; the level times 8 is passed as the DC
            // coefficient, and InverseOfDc gives the single sample value of the flat block.
            const int value = H263Dct::InverseOfDc(levels_[block][0] * 8);
            BlockPixels::Fill(Clip(value), target + place.offset, place.stride);
            continue;
        }
        alignas(16) std::int16_t coefficients[64];
        alignas(16) std::int16_t samples[64];
        H263Quantiser::Dequantise(levels_[block], quantiser_, true, coefficients);
        H263Dct::Inverse(coefficients, samples);
        BlockPixels::StoreClipped(samples, target + place.offset, place.stride);
    }
}

void CH263Encoder::PredictChroma(std::size_t planeOffset, int column, int row, int vectorX, int vectorY,
                                 std::uint8_t* prediction) const {
    // One macroblock step is 8 chroma pixels, which is 16 half pixels. Example: column 1 with
    // vectorX 5 gives 16 + 3 = 19, which is pixel 9 with the half flag set.
    const int x = 16 * column + ChromaVector(vectorX); // half pixels of the chroma plane
    const int y = 16 * row + ChromaVector(vectorY);
    const std::uint8_t* source =
        reference_.data() + planeOffset + static_cast<std::size_t>(y >> 1) * chromaStride_ + (x >> 1);
    BlockPixels::Interpolate(source, chromaStride_, x & 1, y & 1, prediction);
}

void CH263Encoder::PredictMacroblock(int column, int row, const SMacroblockMotion& motion) {
    // Luma comes from the motion search's precomputed half-pixel planes; chroma is interpolated
    // here from reference_.
    motionSearch_.PredictLuma(column, row, motion.VectorX(), motion.VectorY(), predictedLuma_);
    PredictChroma(cbOffset_, column, row, motion.VectorX(), motion.VectorY(), predictedChroma_[0]);
    PredictChroma(crOffset_, column, row, motion.VectorX(), motion.VectorY(), predictedChroma_[1]);
}

const std::uint8_t* CH263Encoder::PredictionBlock(int block, int& stride) const {
    if (block < 4) {
        stride = kMacroblockSize;
        // Example: block 3 starts at 8 * 16 * 1 + 8 = 136 in the 16-wide buffer.
        return predictedLuma_ + 8 * kMacroblockSize * (block >> 1) + 8 * (block & 1);
    }
    stride = 8;
    return predictedChroma_[block - 4];
}

bool CH263Encoder::QuantiseInterBlock(const std::uint8_t* pixels, int stride, const std::uint8_t* prediction,
                                      int predictionStride, std::int16_t* levels) const {
    alignas(16) std::int16_t residual[64];
    const BlockPixels::SResidualSums sums =
        BlockPixels::Subtract(pixels, stride, prediction, predictionStride, residual);
    // The residual sums alone can show that every level would quantise to zero, and then the
    // transform is skipped.
    if (H263Quantiser::InterLevelsAllZero(sums, quantiser_)) {
        return false; // the levels are not looked at
    }
    alignas(16) std::int16_t coefficients[64];
    H263Dct::Forward(residual, coefficients);
    return H263Quantiser::QuantiseInter(coefficients, quantiser_, levels);
}

void CH263Encoder::CodeInterMacroblock(const std::uint8_t* picture, int column, int row,
                                       const SMacroblockMotion& motion, std::uint8_t* target) {
    // Macroblocks the motion search marked as intra are coded as intra and rebuilt straight into
    // target.
    if (motion.mode == SMacroblockMotion::kIntra) {
        CodeIntraMacroblock(picture, column, row, true, target);
        return;
    }
    PredictMacroblock(column, row, motion);
    int cbp = 0;
    for (int block = 0; block < 6; ++block) {
        const SBlockPlace place = BlockPlace(column, row, block);
        int predictionStride = 0;
        const std::uint8_t* predicted = PredictionBlock(block, predictionStride);
        if (QuantiseInterBlock(picture + place.offset, place.stride, predicted, predictionStride,
                               levels_[block])) {
            cbp |= kCbpOfBlock0 >> block;
        }
    }
    // A skip needs both no coded block and the zero vector, because the decoder rebuilds the
    // macroblock from the reference at the same place; its motion_ record keeps the zero vector
    // for its neighbours' predictors.
    if (cbp == 0 && motion.IsZero()) {
        bits_.PutBit(true); // COD: skipped, the decoder copies the reference
    } else {
        bits_.PutBit(false); // COD: coded
        // Inter CBPY is sent as 15 minus the luma bits, so four coded luma blocks (cbp >> 2 = 15)
        // are sent as 0.
        WriteMacroblockHeader(H263Vlc::InterMcbpc(SMacroblockMotion::kInter, cbp & 3), 15 - (cbp >> 2));
        int predictorX = 0;
        int predictorY = 0;
        // The vector is sent as a difference from the median of its left, above and above-right
        // neighbours in motion_, which already hold this picture's vectors.
        PredictMotionVector(motion_, macroblockColumns_, column, row, predictorX, predictorY);
        H263Vlc::WriteMotionVectorDifference(bits_, motion.VectorX(), predictorX); // MVD horizontal
        H263Vlc::WriteMotionVectorDifference(bits_, motion.VectorY(), predictorY); // MVD vertical
        for (int block = 0; block < 6; ++block) {
            if (cbp & (kCbpOfBlock0 >> block)) {
                H263Vlc::WriteBlockEvents(bits_, levels_[block], 0);
            }
        }
    }
    // Also runs for skipped macroblocks, copying the prediction so that target matches what the
    // decoder rebuilds.
    ReconstructInter(column, row, cbp, target);
}

void CH263Encoder::ReconstructInter(int column, int row, int cbp, std::uint8_t* target) const {
    for (int block = 0; block < 6; ++block) {
        int predictionStride = 0;
        const std::uint8_t* predicted = PredictionBlock(block, predictionStride);
        const SBlockPlace place = BlockPlace(column, row, block);
        if ((cbp & (kCbpOfBlock0 >> block)) == 0) {
            BlockPixels::Copy(predicted, predictionStride, target + place.offset, place.stride);
            continue;
        }
        // A block with only a DC level adds one constant to the prediction, the single value that
        // the inverse transform of such coefficients gives.
        if (H263Quantiser::OnlyDc(levels_[block])) {
            const int dc = H263Quantiser::DequantiseInterLevel(levels_[block][0], quantiser_);
            BlockPixels::AddConstantClipped(predicted, predictionStride, H263Dct::InverseOfDc(dc),
                                            target + place.offset, place.stride);
            continue;
        }
        alignas(16) std::int16_t coefficients[64];
        alignas(16) std::int16_t residual[64];
        H263Quantiser::Dequantise(levels_[block], quantiser_, false, coefficients);
        H263Dct::Inverse(coefficients, residual);
        BlockPixels::AddClipped(predicted, predictionStride, residual, target + place.offset, place.stride);
    }
}
