/*
 * Converts a packed B, G, R frame into a padded planar 4:2:0 picture: a full-size luma plane
 * followed by quarter-size Cb and Cr planes, where each chroma sample is the rounded mean over its
 * 2×2 pixel group. ConvertBgrToYuv walks the padded picture one row of groups at a time. It sends
 * runs of four groups that lie wholly inside the frame to the SSE2 path and every other group,
 * including groups in the padding, to the scalar path. Both paths use the same formula templates
 * in the same order.
 */
#include "publish/YuvConversion.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Studio range (luma 16..235, chroma 16..240), which every player of Sorenson Spark video
// assumes: full-range samples would play with crushed darks and clipped lights.
constexpr float kLumaScale = 219.0f / 255.0f;
constexpr float kChromaScale = 224.0f / 255.0f;

// The color formulas, written once for single floats and for vectors of four (each lane then
// computes exactly what the single version would).
template <typename Real> Real LumaPlusHalf(Real r, Real g, Real b) {
    // The 16.5 is the studio offset 16 plus 0.5, so the later truncation rounds to nearest: white
    // (255, 255, 255) gives 219 + 16.5 = 235.5, stored as 235; black gives 16.
    return kLumaScale * (0.299f * r + 0.587f * g + 0.114f * b) + 16.5f;
}
template <typename Real> Real Cb(Real r, Real g, Real b) {
    return kChromaScale * (-0.16874f * r - 0.33126f * g + 0.5f * b) + 128.0f;
}
template <typename Real> Real Cr(Real r, Real g, Real b) {
    return kChromaScale * (0.5f * r - 0.41869f * g - 0.08131f * b) + 128.0f;
}

// Bounds a truncated formula result to a byte.
std::uint8_t Clip(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

struct SPlanes {
    std::uint8_t* luma;
    std::uint8_t* cb;
    std::uint8_t* cr;
    int lumaStride;
    int chromaStride;
};

struct SFrame {
    const std::uint8_t* pixels;
    int width;
    int height;
    int bytesPerPixel;
    const std::uint8_t* Pixel(int x, int y) const {
        // Rows are packed with no padding: row y starts at y × width × bytesPerPixel.
        return pixels + (static_cast<std::size_t>(y) * width + x) * bytesPerPixel;
    }
};

// One 2×2 group, any part of which may lie outside the frame.
void ConvertGroup(const SFrame& frame, int groupX, int groupY, const SPlanes& planes) {
    float sumCb = 0.0f;
    float sumCr = 0.0f;
    int inside = 0;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int x = 2 * groupX + dx;
            const int y = 2 * groupY + dy;
            std::uint8_t& luma = planes.luma[static_cast<std::size_t>(y) * planes.lumaStride + x];
            // Luma pixels in the padding are set to 0, and those pixels are left out of the chroma
            // mean.
            if (x >= frame.width || y >= frame.height) {
                luma = 0;
                continue;
            }
            const std::uint8_t* pixel = frame.Pixel(x, y);
            const float b = pixel[0], g = pixel[1], r = pixel[2];
            luma = Clip(static_cast<int>(LumaPlusHalf(r, g, b)));
            sumCb += Cb(r, g, b);
            sumCr += Cr(r, g, b);
            ++inside;
        }
    }
    const std::size_t chroma = static_cast<std::size_t>(groupY) * planes.chromaStride + groupX;
    const float count = static_cast<float>(inside);
    // The mean covers only the pixels inside the frame; for example, a group cut by the right edge
    // averages its two inside pixels. A group wholly in the padding gets neutral chroma 128.
    planes.cb[chroma] = inside == 0 ? 128 : Clip(static_cast<int>(sumCb / count + 0.5f));
    planes.cr[chroma] = inside == 0 ? 128 : Clip(static_cast<int>(sumCr / count + 0.5f));
}

__m128i PackToBytes(__m128i low, __m128i high) {
    // The signed pack to 16 bits followed by the unsigned pack to bytes saturates each lane to
    // 0..255, just as Clip does.
    const __m128i words = _mm_packs_epi32(low, high);
    return _mm_packus_epi16(words, words);
}

// Four neighbouring groups wholly inside the frame, one per lane.
void ConvertFourGroups(const SFrame& frame, int groupX, int groupY, const SPlanes& planes) {
    // Channel values by pixel of the group (top left, top right, bottom left, bottom right),
    // channel (B, G, R) and group.
    alignas(16) std::int32_t values[4][3][4];
    // The gather places one corner's channel for all four groups in four adjacent ints, so each
    // aligned load fills one vector with that value from four groups.
    for (int group = 0; group < 4; ++group) {
        for (int corner = 0; corner < 4; ++corner) {
            const std::uint8_t* pixel =
                frame.Pixel(2 * (groupX + group) + (corner & 1), 2 * groupY + (corner >> 1));
            for (int channel = 0; channel < 3; ++channel) {
                values[corner][channel][group] = pixel[channel];
            }
        }
    }
    __m128i luma[4];
    __m128 sumCb = _mm_setzero_ps();
    __m128 sumCr = _mm_setzero_ps();
    for (int corner = 0; corner < 4; ++corner) {
        const auto channel = [&](int index) {
            return _mm_cvtepi32_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(values[corner][index])));
        };
        const __m128 b = channel(0), g = channel(1), r = channel(2);
        luma[corner] = _mm_cvttps_epi32(LumaPlusHalf(r, g, b));
        // The first term starts the sum as 0 + term would: exactly.
        sumCb = corner == 0 ? Cb(r, g, b) : sumCb + Cb(r, g, b);
        sumCr = corner == 0 ? Cr(r, g, b) : sumCr + Cr(r, g, b);
    }
    for (int row = 0; row < 2; ++row) {
        const __m128i left = luma[2 * row], right = luma[2 * row + 1];
        // Interleaving the left and right corners yields this row's eight luma bytes in pixel
        // order: group 0 left, group 0 right, group 1 left, and so on. The 64-bit store writes
        // exactly those eight.
        const __m128i bytes = PackToBytes(_mm_unpacklo_epi32(left, right), _mm_unpackhi_epi32(left, right));
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(
                planes.luma + static_cast<std::size_t>(2 * groupY + row) * planes.lumaStride + 2 * groupX),
            bytes);
    }
    const std::size_t chroma = static_cast<std::size_t>(groupY) * planes.chromaStride + groupX;
    // Dividing by 4 matches the scalar mean for a group with all four pixels inside, and adding
    // 0.5 before truncation rounds in the same way.
    const __m128i cb = _mm_cvttps_epi32(sumCb / 4.0f + 0.5f);
    const __m128i cr = _mm_cvttps_epi32(sumCr / 4.0f + 0.5f);
    const int cbBytes = _mm_cvtsi128_si32(PackToBytes(cb, cb));
    const int crBytes = _mm_cvtsi128_si32(PackToBytes(cr, cr));
    // One byte per group: the low four bytes of the pack hold the chroma of groups groupX to
    // groupX + 3.
    std::memcpy(planes.cb + chroma, &cbBytes, 4);
    std::memcpy(planes.cr + chroma, &crBytes, 4);
}

} // namespace

void ConvertBgrToYuv(int width, int height, const std::uint8_t* pixels, int bytesPerPixel, int paddedWidth,
                     int paddedHeight, std::uint8_t* picture) {
    const SFrame frame{pixels, width, height, bytesPerPixel};
    const std::size_t lumaSize = static_cast<std::size_t>(paddedWidth) * paddedHeight;
    // The Cb plane follows the luma plane and the Cr plane follows Cb, each a quarter of the luma
    // size, with a stride of half the padded width.
    const SPlanes planes{picture, picture + lumaSize, picture + lumaSize + lumaSize / 4, paddedWidth,
                         paddedWidth / 2};
    // Groups whose two columns both lie inside the frame; for a width of 13 that is 6, with group
    // 6 straddling the edge.
    const int wholeGroupsAcross = width / 2;
    for (int groupY = 0; groupY < paddedHeight / 2; ++groupY) {
        int groupX = 0;
        // Only rows of groups with both pixel rows inside the frame take the vector path; a last
        // odd frame row goes wholly through ConvertGroup.
        if (2 * groupY + 1 < height) {
            for (; groupX + 4 <= wholeGroupsAcross; groupX += 4) {
                ConvertFourGroups(frame, groupX, groupY, planes);
            }
        }
        // Finishes the row: leftover whole groups (fewer than four), the group cut by an odd
        // width, and the padding. With a width of 13 and a padded width of 16, groups 0 to 3 are
        // vector, and groups 4 to 7 are scalar.
        for (; groupX < paddedWidth / 2; ++groupX) {
            ConvertGroup(frame, groupX, groupY, planes);
        }
    }
}
