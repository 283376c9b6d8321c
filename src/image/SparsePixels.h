#pragma once

#include <cstdint>
#include <vector>

// A run of pixels held in one row of a sparse picture.
struct SPixelRun {
    int left = 0; // column of the first pixel
    int width = 0;
    const std::uint8_t* bits = nullptr; // width pixels of the picture's channel count
};

// A picture that is zero in every channel outside the runs of pixels it holds: a GIF screen far
// larger than what its frames drew need not exist in full to be resampled.
class CSparsePixels {
public:
    virtual ~CSparsePixels() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int Channels() const = 0;
    // The runs held in row y, left to right and apart; none in a row that is all zero.
    virtual void RowRuns(int y, std::vector<SPixelRun>& runs) const = 0;

protected:
    CSparsePixels() = default;
    CSparsePixels(const CSparsePixels&) = default;
    CSparsePixels& operator=(const CSparsePixels&) = default;
};
