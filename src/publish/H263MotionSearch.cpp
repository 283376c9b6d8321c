/*
 * Finds one half-pixel motion vector per 16×16 luma macroblock against a reference picture and
 * decides whether intra coding would do better. SetReference must run before Search or PredictLuma
 * for each reference. It keeps the whole-pixel plane and fills three interpolated planes (right
 * half, lower half, centre), so that At turns any half-pixel position into a plain pointer and
 * every SAD works on whole bytes. Search starts from the zero vector, then runs either a shrinking
 * grid search or an outward spiral over the window, cutting each candidate short against the best
 * SAD so far. PredictMotionVector gives a vector's median predictor from its neighbours.
 */
#include "publish/H263MotionSearch.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Largest search range, in half pixels either way.
constexpr int kLargestRange = 31;
// Subtracted from the zero vector's SAD, so any other position must beat it by more than 100 to be
// chosen.
constexpr int kZeroVectorBias = 100;
// Intra is chosen only when the deviation is more than 500 below the best SAD.
constexpr int kIntraAdvantage = 500;
// Returned by Sad for a position that cannot win; as a limit, no SAD ever exceeds it.
constexpr int kNotBetter = std::numeric_limits<std::int32_t>::max();

// Example: 1, 5, 3 gives max(1, min(5, 3)) = 3.
int Median(int a, int b, int c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

__m128i LoadRow(const std::uint8_t* row) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
}

// _mm_sad_epu8 leaves one sum in each 64-bit half; adding the low 32 bits of both gives the total,
// at most 16 × 16 × 255 = 65280 for a macroblock.
int HorizontalSum(__m128i sums) {
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}

// Mean and deviation of the macroblock: intra coding wins when its deviation is well below the
// best SAD.
int Deviation(const std::uint8_t* macroblock) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (int i = 0; i < 16; ++i) {
        sums = _mm_add_epi64(sums, _mm_sad_epu8(LoadRow(macroblock + 16 * i), zero));
    }
    // The mean truncates, so a total of 300 gives 1; the result is the sum of absolute differences
    // from that mean.
    const int mean = HorizontalSum(sums) / 256;
    const __m128i means = _mm_set1_epi8(static_cast<char>(mean));
    __m128i deviations = zero;
    for (int i = 0; i < 16; ++i) {
        deviations = _mm_add_epi64(deviations, _mm_sad_epu8(LoadRow(macroblock + 16 * i), means));
    }
    return HorizontalSum(deviations);
}

std::uint8_t Average2(int a, int b) {
    return static_cast<std::uint8_t>((a + b + 1) >> 1);
}
std::uint8_t Average4(int a, int b, int c, int d) {
    return static_cast<std::uint8_t>((a + b + c + d + 2) >> 2);
}

} // namespace

void SMacroblockMotion::SetVector(int x, int y) {
    // Division and remainder truncate toward zero: -3 gives fullX -1 and halfX -1, while 3 gives 1
    // and 1.
    fullX = x / 2;
    halfX = x % 2;
    fullY = y / 2;
    halfY = y % 2;
}

void PredictMotionVector(const std::vector<SMacroblockMotion>& records, int columns, int column, int row,
                         int& predictorX, int& predictorY) {
    // Neighbours outside the picture are read as this default-constructed record.
    const SMacroblockMotion none;
    const std::size_t index = static_cast<std::size_t>(row) * columns + column;
    const SMacroblockMotion& left = column > 0 ? records[index - 1] : none;
    // In the first row only the left neighbour counts, with no median.
    if (row == 0) {
        predictorX = left.VectorX();
        predictorY = left.VectorY();
        return;
    }
    const SMacroblockMotion& above = records[index - columns];
    // The last column has no above-right neighbour.
    const SMacroblockMotion& aboveRight = column + 1 < columns ? records[index - columns + 1] : none;
    predictorX = Median(left.VectorX(), above.VectorX(), aboveRight.VectorX());
    predictorY = Median(left.VectorY(), above.VectorY(), aboveRight.VectorY());
}

void CH263MotionSearch::Allocate(int width, int height) {
    // The three interpolated planes have the size of the padded luma plane; the whole-pixel plane
    // is not copied, and SetReference supplies a pointer to it.
    const std::size_t size = static_cast<std::size_t>(width) * height;
    rightHalf_.assign(size, 0);
    lowerHalf_.assign(size, 0);
    centre_.assign(size, 0);
    width_ = width;
    height_ = height;
    phases_[0] = nullptr;
    phases_[1] = rightHalf_.data();
    phases_[2] = lowerHalf_.data();
    phases_[3] = centre_.data();
}

void CH263MotionSearch::Release() {
    rightHalf_ = {};
    lowerHalf_ = {};
    centre_ = {};
    width_ = height_ = 0;
    std::fill(std::begin(phases_), std::end(phases_), nullptr);
}

void CH263MotionSearch::SetReference(const std::uint8_t* luma) {
    // Searches read the reference through this pointer, so luma must remain valid until the next
    // SetReference.
    phases_[0] = luma;
    // Positions beyond the right and bottom edges repeat the edge samples.
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = luma + static_cast<std::size_t>(y) * width_;
        // The last row pairs with itself, which repeats the bottom edge.
        const std::uint8_t* next = y + 1 < height_ ? row + width_ : row;
        const std::size_t offset = static_cast<std::size_t>(y) * width_;
        std::uint8_t* right = rightHalf_.data() + offset;
        std::uint8_t* lower = lowerHalf_.data() + offset;
        std::uint8_t* centre = centre_.data() + offset;
        int x = 0;
        const __m128i two = _mm_set1_epi16(2);
        const __m128i zero = _mm_setzero_si128();
        // The strict bound keeps the loads at x + 1 within the row, since x + 16 is at most width
        // - 1; the last columns go to the scalar loop, which repeats the right edge.
        for (; x + 16 < width_; x += 16) {
            const __m128i a = LoadRow(row + x), b = LoadRow(row + x + 1);
            const __m128i c = LoadRow(next + x), d = LoadRow(next + x + 1);
            // _mm_avg_epu8 rounds the same way as Average2: (a + b + 1) >> 1.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(right + x), _mm_avg_epu8(a, b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lower + x), _mm_avg_epu8(a, c));
            // The four-sample average needs 16-bit lanes: the bytes are widened in two halves,
            // summed with 2 for rounding, shifted right by 2 and packed back.
            const __m128i low = _mm_add_epi16(
                _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)), two));
            const __m128i high = _mm_add_epi16(
                _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)), two));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(centre + x),
                             _mm_packus_epi16(_mm_srli_epi16(low, 2), _mm_srli_epi16(high, 2)));
        }
        for (; x < width_; ++x) {
            const int xNext = x + 1 < width_ ? x + 1 : x;
            right[x] = Average2(row[x], row[xNext]);
            lower[x] = Average2(row[x], next[x]);
            centre[x] = Average4(row[x], row[xNext], next[x], next[xNext]);
        }
    }
}

const std::uint8_t* CH263MotionSearch::At(int x, int y) const {
    // Bit 0 of each coordinate picks the plane and the remaining bits pick the pixel: (35, 20)
    // reads the right-half plane at pixel (17, 10).
    const int phase = (x & 1) | ((y & 1) << 1);
    return phases_[phase] + static_cast<std::size_t>(y >> 1) * width_ + (x >> 1);
}

// Returns the SAD of the macroblock at half-pixel position (x, y), or kNotBetter once it exceeds
// limit; macroblock must be 16-byte aligned for the aligned loads.
int CH263MotionSearch::Sad(const std::uint8_t* macroblock, int x, int y, int limit) const {
    const std::uint8_t* reference = At(x, y);
    const auto rowSad = [&](int row) {
        const __m128i current = _mm_load_si128(reinterpret_cast<const __m128i*>(macroblock + 16 * row));
        return _mm_sad_epu8(current, LoadRow(reference + static_cast<std::size_t>(row) * width_));
    };
    // Checking the running sum after some rows only gives the same decisions as after every row:
    // the sum only grows, so a position dropped late could not have won either.
    __m128i sums = _mm_setzero_si128();
    for (int row = 0; row < 8; row += 2) {
        sums = _mm_add_epi64(sums, _mm_add_epi64(rowSad(row), rowSad(row + 1)));
    }
    if (HorizontalSum(sums) > limit) {
        return kNotBetter;
    }
    for (int row = 8; row < 16; row += 2) {
        sums = _mm_add_epi64(sums, _mm_add_epi64(rowSad(row), rowSad(row + 1)));
    }
    const int sad = HorizontalSum(sums);
    return sad > limit ? kNotBetter : sad;
}

void CH263MotionSearch::TryPosition(const std::uint8_t* macroblock, int x, int y, SCandidate& best) const {
    // With the best SAD as the limit, Sad can stop after 8 rows for a losing position; an equal
    // SAD is no improvement, so the earlier position wins a tie.
    const int sad = Sad(macroblock, x, y, best.sad);
    if (sad < best.sad) {
        best = {x, y, sad};
    }
}

void CH263MotionSearch::FastSearch(const std::uint8_t* macroblock, SWindow window, int range,
                                   SCandidate& best) const {
    // Example for range 15 in an unclipped window, with the best staying at the centre: the steps
    // are 10, 4 and 1 as the window shrinks from 31 to 11, 3 and 1 positions, and the step of 0
    // then ends the search.
    int stepX = (2 * range + 2) / 3;
    int stepY = stepX;
    while (stepX >= 1 || stepY >= 1) {
        const int centreX = best.x;
        const int centreY = best.y;
        for (int i = -1; i <= 1; ++i) {
            // When one axis has a step of 0, positions are tried along the other axis only.
            if (stepX == 0 && i != 0) {
                continue;
            }
            for (int j = -1; j <= 1; ++j) {
                if ((stepY == 0 && j != 0) || (i == 0 && j == 0)) {
                    continue; // the centre is the best position already
                }
                const int x = centreX + i * stepX;
                const int y = centreY + j * stepY;
                if (window.Contains(x, y)) {
                    TryPosition(macroblock, x, y, best);
                }
            }
        }
        // Keep the third of the window that holds the best position.
        auto shrink = [](int bestAt, int centre, int step, int& low, int& high) {
            if (bestAt < centre) {
                high = low + step - 1;
            } else if (bestAt == centre) {
                low += step;
                high -= step;
            } else {
                low = high - step + 1;
            }
            // For the next step, 11 kept positions give 4, 3 give 1, and 1 gives 0, which ends
            // that axis.
            return (high - low + 2) / 3;
        };
        stepX = shrink(best.x, centreX, stepX, window.left, window.right);
        stepY = shrink(best.y, centreY, stepY, window.top, window.bottom);
    }
}

void CH263MotionSearch::FullSearch(const std::uint8_t* macroblock, const SWindow& window, int centreX,
                                   int centreY, int range, SCandidate& best) const {
    constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}; // right, down, left, up
    // Ring d has 8d positions, starting at its top-left corner and going 2d steps each to the
    // right, down, left and up; nearer rings come first, so with the strict comparison in
    // TryPosition a tie keeps the position in the nearer ring.
    for (int d = 1; d <= range; ++d) {
        int x = centreX - d;
        int y = centreY - d;
        for (const auto& direction : kDirections) {
            for (int step = 0; step < 2 * d; ++step) {
                if (window.Contains(x, y)) {
                    TryPosition(macroblock, x, y, best);
                }
                x += direction[0];
                y += direction[1];
            }
        }
    }
}

bool CH263MotionSearch::ReferenceIsFlat(const SWindow& window) const {
    // The whole pixels that positions of the window read, with their right and lower neighbours.
    const int left = window.left >> 1;
    // Adding 16 covers the macroblock's width and adding 1 covers the neighbour that a half-pixel
    // position averages with; the far ends are clipped to the plane.
    const int right = std::min(width_, (window.right >> 1) + 17);
    const int top = window.top >> 1;
    const int bottom = std::min(height_, (window.bottom >> 1) + 17);
    const std::uint8_t* reference = phases_[0];
    const __m128i value =
        _mm_set1_epi8(static_cast<char>(reference[static_cast<std::size_t>(top) * width_ + left]));
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* line = reference + static_cast<std::size_t>(y) * width_;
        const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(LoadRow(line + left), value),
                                            _mm_cmpeq_epi8(LoadRow(line + right - 16), value));
        if (_mm_movemask_epi8(equal) != 0xFFFF) {
            return false;
        }
    }
    return true;
}

SMacroblockMotion CH263MotionSearch::Search(const std::uint8_t* currentLuma, int column, int row, int range,
                                            bool fullSearch) const {
    // Copied into an aligned buffer because Sad uses aligned loads.
    alignas(16) std::uint8_t macroblock[256];
    const std::uint8_t* source = currentLuma + static_cast<std::size_t>(16 * row) * width_ + 16 * column;
    for (int i = 0; i < 16; ++i) {
        std::memcpy(macroblock + 16 * i, source + static_cast<std::size_t>(i) * width_, 16);
    }
    // Positions are absolute luma half pixels; one macroblock step is 16 pixels, which is 32 half
    // pixels.
    const int centreX = 32 * column;
    const int centreY = 32 * row;
    const int r = std::clamp(range, 0, kLargestRange);
    // The window keeps each tried block inside the padded plane: the largest x is 2 * width_ - 32
    // half pixels, which is width_ - 16 pixels. At column 0 the left edge is 0, so no negative
    // horizontal vector is tried there.
    const SWindow window{std::max(centreX - r, 0), std::min(centreX + r, 2 * width_ - 32),
                         std::max(centreY - r, 0), std::min(centreY + r, 2 * height_ - 32)};

    // With kNotBetter as the limit, the first SAD is exact; the bias then gives the zero vector
    // its lead.
    SCandidate best{centreX, centreY, Sad(macroblock, centreX, centreY, kNotBetter) - kZeroVectorBias};
    // No position improves on a negative SAD, nor on the zero vector when every position of the
    // window reads the same flat reference (the SAD is then the same everywhere); the search
    // would keep the zero vector.
    if (best.sad >= 0 && !ReferenceIsFlat(window)) {
        if (fullSearch) {
            FullSearch(macroblock, window, centreX, centreY, r, best);
        } else {
            FastSearch(macroblock, window, r, best);
        }
    }

    SMacroblockMotion motion;
    // The vector is relative to the macroblock's own position.
    motion.SetVector(best.x - centreX, best.y - centreY);
    motion.sad = best.sad;
    // The deviation is never negative, so it is only worth computing above the advantage.
    if (best.sad > kIntraAdvantage && Deviation(macroblock) < best.sad - kIntraAdvantage) {
        motion.mode = SMacroblockMotion::kIntra;
        // An intra macroblock gets the zero vector, which its neighbours then use in
        // PredictMotionVector.
        motion.SetVector(0, 0);
    }
    return motion;
}

void CH263MotionSearch::PredictLuma(int column, int row, int vectorX, int vectorY,
                                    std::uint8_t* prediction) const {
    // The vector is added to the macroblock's half-pixel position, and At picks the interpolated
    // plane for that position.
    const std::uint8_t* source = At(32 * column + vectorX, 32 * row + vectorY);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(prediction + 16 * i, source + static_cast<std::size_t>(i) * width_, 16);
    }
}
