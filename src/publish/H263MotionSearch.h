#pragma once

#include <cstdint>
#include <vector>

// Motion of one macroblock of a P-picture. A vector component in half pixels is 2 × full + half,
// the half part being -1, 0 or 1 with the vector's sign.
struct SMacroblockMotion {
    static constexpr int kInter = 0;
    static constexpr int kIntra = 3;

    int fullX = 0;
    int fullY = 0;
    int halfX = 0;
    int halfY = 0;
    int sad = 0; // of the chosen position, the zero-vector bias included
    int mode = kInter;

    int VectorX() const { return 2 * fullX + halfX; }
    int VectorY() const { return 2 * fullY + halfY; }
    bool IsZero() const { return VectorX() == 0 && VectorY() == 0; }
    void SetVector(int x, int y);
};

// The predictor of a macroblock's vector: per component the median of the left, above and
// above-right neighbours' vectors (0 beyond the left or right edge); in the first row the left
// neighbour's vector. records holds one entry per macroblock in raster order.
void PredictMotionVector(const std::vector<SMacroblockMotion>& records, int columns, int column, int row,
                         int& predictorX, int& predictorY);

// Motion estimation on the half-pixel interpolated reference luma, and the luma prediction taken
// from it. The interpolated picture is kept as its four phases (whole, right half, lower half and
// centre positions), each a plane of the reference's size, so that the 16 samples of a row at a
// given half-pixel position are contiguous.
class CH263MotionSearch {
public:
    // Sizes the interpolation planes for width × height luma (multiples of 16). Throws
    // std::bad_alloc when they cannot be allocated.
    void Allocate(int width, int height);
    void Release();
    // Interpolates the reference luma (row stride = width). The reference must stay unchanged
    // while the search and the prediction use it.
    void SetReference(const std::uint8_t* luma);

    // Motion and mode of the macroblock at (column, row) of the current luma plane.
    SMacroblockMotion Search(const std::uint8_t* currentLuma, int column, int row, int range,
                             bool fullSearch) const;
    // The 16×16 luma prediction (row stride 16) for a vector in half pixels.
    void PredictLuma(int column, int row, int vectorX, int vectorY, std::uint8_t* prediction) const;

private:
    struct SWindow {
        int left, right, top, bottom;
        bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    };
    struct SCandidate {
        int x, y, sad;
    };

    // Samples of the interpolated picture at (x + 2j, y + 2i) start here, rows width_ apart.
    const std::uint8_t* At(int x, int y) const;
    // SAD of the macroblock against position (x, y); INT32_MAX once it exceeds limit.
    int Sad(const std::uint8_t* macroblock, int x, int y, int limit) const;
    // True when every pixel that a position of the window reads has the same value.
    bool ReferenceIsFlat(const SWindow& window) const;
    void TryPosition(const std::uint8_t* macroblock, int x, int y, SCandidate& best) const;
    void FastSearch(const std::uint8_t* macroblock, SWindow window, int range, SCandidate& best) const;
    void FullSearch(const std::uint8_t* macroblock, const SWindow& window, int centreX, int centreY,
                    int range, SCandidate& best) const;

    int width_ = 0;
    int height_ = 0;
    const std::uint8_t* phases_[4] = {}; // whole, right half, lower half, centre
    std::vector<std::uint8_t> rightHalf_;
    std::vector<std::uint8_t> lowerHalf_;
    std::vector<std::uint8_t> centre_;
};
