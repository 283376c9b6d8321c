#pragma once

#include "publish/H263MotionSearch.h"
#include "publish/H263Vlc.h"
#include "swf/SwfBitWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The Sorenson Spark encoder: baseline H.263 intra and predicted pictures of 16×16 macroblocks,
// one half-pixel motion vector per macroblock, a fixed quantiser, the Spark picture header and
// the Spark escape format (version 1). Each call codes one picture into Output().
//
// Pictures are planar YUV 4:2:0 of the padded size W × H (the size rounded up to multiples of
// 16): the Y plane (row stride W), then Cb and Cr (row stride W / 2).
class CH263Encoder {
public:
    static constexpr int kIntraPicture = 0;
    static constexpr int kPredictedPicture = 1;

    CH263Encoder();
    CH263Encoder(const CH263Encoder&) = delete;
    CH263Encoder& operator=(const CH263Encoder&) = delete;

    // Releases the buffers and starts a new stream: no size, temporal reference 0.
    void Reset();
    // Codes an I-picture of width × height (1..65535 each). False when the size is outside that
    // range or the buffers cannot be allocated (the output is then empty).
    bool EncodeIntra(int width, int height, const std::uint8_t* picture, int quantiser, bool deblocking);
    // Codes a P-picture of the last I-picture's size, predicted from the last coded picture.
    // False (and no output) before any I-picture.
    bool EncodeInter(const std::uint8_t* picture, int quantiser, bool deblocking, int searchRange,
                     bool fullSearch);

    const std::uint8_t* Output() const { return output_.data(); }
    std::size_t OutputSize() const { return output_.size(); }

    // The last coded picture as a decoder rebuilds it (padded size, picture layout).
    const std::vector<std::uint8_t>& Reconstruction() const { return reference_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PaddedWidth() const { return paddedWidth_; }
    int PaddedHeight() const { return paddedHeight_; }
    // Motion and mode of each macroblock of the last P-picture, in raster order.
    const std::vector<SMacroblockMotion>& Motion() const { return motion_; }
    // The temporal reference the next picture carries.
    int TemporalReference() const { return temporalReference_; }

    // Picture size code of the header: 2..6 for the standard sizes, else 1 when a side exceeds
    // 255, else 0.
    static int SizeCode(int width, int height);
    // Bytes of a picture buffer for a frame of width × height.
    static std::size_t PictureBufferSize(int width, int height);
    // Converts width × height pixels (top row first, B, G, R in the first three of bytesPerPixel
    // bytes) into a picture buffer in studio range; the padding holds luma 0 and chroma 128.
    static void ConvertToYuv(int width, int height, const std::uint8_t* pixels, int bytesPerPixel,
                             std::uint8_t* picture);

private:
    struct SBlockPlace {
        std::size_t offset;
        int stride;
    };

    void SetUpSize(int width, int height);
    SBlockPlace BlockPlace(int column, int row, int block) const;
    void BeginPicture(int pictureType, int quantiser, bool deblocking);
    void EndPicture();
    void CodeIntraMacroblock(const std::uint8_t* picture, int column, int row, bool inPredictedPicture,
                             std::uint8_t* target);
    bool QuantiseIntraBlock(const std::uint8_t* pixels, int stride, std::int16_t* levels) const;
    bool QuantiseInterBlock(const std::uint8_t* pixels, int stride, const std::uint8_t* prediction,
                            int predictionStride, std::int16_t* levels) const;
    void CodeInterMacroblock(const std::uint8_t* picture, int column, int row,
                             const SMacroblockMotion& motion, std::uint8_t* target);
    void PredictMacroblock(int column, int row, const SMacroblockMotion& motion);
    void PredictChroma(std::size_t planeOffset, int column, int row, int vectorX, int vectorY,
                       std::uint8_t* prediction) const;
    void WriteMacroblockHeader(SVlcCode mcbpc, int cbpy);
    const std::uint8_t* PredictionBlock(int block, int& stride) const;
    void WriteIntraBlocks(int cbp);
    void ReconstructIntra(int column, int row, int cbp, std::uint8_t* target) const;
    void ReconstructInter(int column, int row, int cbp, std::uint8_t* target) const;

    std::vector<std::uint8_t> output_;
    CSwfBitWriter bits_;
    int width_ = 0;
    int height_ = 0;
    int paddedWidth_ = 0;
    int paddedHeight_ = 0;
    int chromaStride_ = 0;
    std::size_t cbOffset_ = 0;
    std::size_t crOffset_ = 0;
    std::size_t pictureSize_ = 0;
    int macroblockRows_ = 0;
    int macroblockColumns_ = 0;
    std::uint8_t temporalReference_ = 0;
    int sizeCode_ = 0;
    int quantiser_ = 1;
    CH263MotionSearch motionSearch_;
    std::vector<std::uint8_t> reference_;
    std::vector<std::uint8_t> reconstruction_;
    std::vector<SMacroblockMotion> motion_;
    // Working data of the macroblock being coded: levels (row-major) per block (Y0..Y3, Cb,
    // Cr) and the prediction of an inter macroblock.
    alignas(16) std::int16_t levels_[6][64] = {};
    alignas(16) std::uint8_t predictedLuma_[256] = {};
    std::uint8_t predictedChroma_[2][64] = {};
};
