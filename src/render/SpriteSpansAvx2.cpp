// Compiled with AVX2 enabled; called only where the processor has it. Nothing inline from the
// shared headers is used here but plain accessors (a texture's stride and texels), which hold no
// vector code: so no function compiled for AVX2 can stand in for one that is not.
// The lanes compute what the SSE4.1 spans compute, eight pixels at a time: within each 128-bit
// half, pixels 0, 1 (or 4, 5) sit in the low 16-bit lanes and 2, 3 (or 6, 7) in the high ones.

#include "render/SpriteSpans.h"

#include <immintrin.h>

#include <cstddef>

#include "render/SpriteSetup.h"

namespace {

constexpr int kLanes = 8;

// Texel coordinates of eight pixels repeated over a side of size texels.
__m256i RepeatedCoordinates(__m256i coordinates, int size) {
    if ((size & (size - 1)) == 0) {
        return _mm256_and_si256(coordinates, _mm256_set1_epi32(size - 1));
    }
    alignas(32) int lanes[kLanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), coordinates);
    for (int& lane : lanes) {
        const int rest = lane % size;
        lane = rest < 0 ? rest + size : rest;
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// The four corner texels of each of eight pixels, and the weights between them.
struct SQuadTexels {
    __m256i upperLeft, upperRight, lowerLeft, lowerRight;
    __m256i weightU, weightV;
};

// The texels at eight indices and their right neighbours, as four 64-bit gathers of pairs: half
// the loads of gathering each corner on its own.
void GatherPairs(const SCanvasTexture& texture, __m256i indices, __m256i& left, __m256i& right) {
    const auto* texels = reinterpret_cast<const long long*>(texture.texels.data());
    // Pixels 0, 1, 4, 5 in one gather and 2, 3, 6, 7 in the other: taking every other 32-bit lane
    // of the two within each 128-bit half then leaves the pixels in order.
    const __m128i low = _mm256_castsi256_si128(indices);
    const __m128i high = _mm256_extracti128_si256(indices, 1);
    const __m256 first =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(texels, _mm_unpacklo_epi64(low, high), 4));
    const __m256 second =
        _mm256_castsi256_ps(_mm256_i32gather_epi64(texels, _mm_unpackhi_epi64(low, high), 4));
    left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

SQuadTexels FetchTexels(const SCanvasTexture& texture, __m256i u, __m256i v) {
    const __m256i left = RepeatedCoordinates(_mm256_srai_epi32(u, 8), texture.width);
    const __m256i row = RepeatedCoordinates(_mm256_srai_epi32(v, 8), texture.height);
    const __m256i stride = _mm256_set1_epi32(texture.Stride());
    const __m256i upper = _mm256_add_epi32(_mm256_mullo_epi32(row, stride), left);
    const __m256i byteMask = _mm256_set1_epi32(255);
    SQuadTexels quad;
    GatherPairs(texture, upper, quad.upperLeft, quad.upperRight);
    GatherPairs(texture, _mm256_add_epi32(upper, stride), quad.lowerLeft, quad.lowerRight);
    quad.weightU = _mm256_and_si256(u, byteMask);
    quad.weightV = _mm256_and_si256(v, byteMask);
    return quad;
}

// Each of eight 32-bit weights spread over the four 16-bit channels of its pixel, in the low and
// high pixel pairs of each half.
void SpreadWeights(__m256i weights, __m256i& low, __m256i& high) {
    const __m256i packed = _mm256_packs_epi32(weights, weights);
    const __m256i doubled = _mm256_unpacklo_epi16(packed, packed);
    low = _mm256_unpacklo_epi32(doubled, doubled);
    high = _mm256_unpackhi_epi32(doubled, doubled);
}

// (a · (256 − w) + b · w + 128) >> 8 on 16-bit lanes; every term fits unsigned 16 bits.
__m256i Lerp(__m256i a, __m256i b, __m256i weight) {
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, rest), _mm256_mullo_epi16(b, weight));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// round(a · b / 255) on 16-bit lanes.
__m256i MultiplyUnit(__m256i a, __m256i b) {
    const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(product, _mm256_srli_epi16(product, 8)), 8);
}

// Two pixels' channels (8 × 16 bits) modulated by the color in single precision.
__m256i ModulatePair(__m128i texels, __m256 color) {
    const __m256 unit = _mm256_set1_ps(1.0f / 255.0f);
    const __m256 scale = _mm256_set1_ps(255.0f);
    const __m256 value = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(texels));
    return _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(value, unit), color), scale));
}

// Four pixels' filtered texels (16-bit lanes, pixels 0, 1 | 4, 5 or 2, 3 | 6, 7) modulated.
__m256i Modulate(__m256i texels, __m256 color) {
    const __m256i first = ModulatePair(_mm256_castsi256_si128(texels), color);
    const __m256i second = ModulatePair(_mm256_extracti128_si256(texels, 1), color);
    // Packing works within each half, which gives the pairs in the order 0, 2, 1, 3.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), _MM_SHUFFLE(3, 1, 2, 0));
}

// Bilinear filtering of four pixels (the low or high pairs of the eight), in 16-bit lanes.
__m256i Filter(const SQuadTexels& quad, bool high, __m256i weightU, __m256i weightV) {
    const __m256i zero = _mm256_setzero_si256();
    const auto widen = [&](__m256i texels) {
        return high ? _mm256_unpackhi_epi8(texels, zero) : _mm256_unpacklo_epi8(texels, zero);
    };
    const __m256i upper = Lerp(widen(quad.upperLeft), widen(quad.upperRight), weightU);
    const __m256i lower = Lerp(widen(quad.lowerLeft), widen(quad.lowerRight), weightU);
    return Lerp(upper, lower, weightV);
}

// Four pixels' sources blended over four destination pixels (16-bit lanes).
__m256i Blend(__m256i source, __m256i destination, bool additive, bool coverage) {
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                 _MM_SHUFFLE(3, 3, 3, 3));
    // Coverage weights the alpha lanes by ONE (normal) or ZERO (additive) instead of by alpha.
    constexpr int kAlphaLanes = 0x88;
    const __m256i sourceFactor =
        coverage ? _mm256_blend_epi16(alpha, _mm256_set1_epi16(additive ? 0 : 255), kAlphaLanes) : alpha;
    const __m256i weighted = MultiplyUnit(source, sourceFactor);
    if (additive) {
        return _mm256_add_epi16(destination, weighted);
    }
    return _mm256_add_epi16(weighted,
                            MultiplyUnit(destination, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
}

// The texture coordinates of a row's pixel left of the sprite's box.
struct SRowStart {
    __m256 u, v;
};

// The texture coordinates (texels × 256, less half a texel) of eight pixels from column x on.
void EightCoordinates(int x, const SRowStart& start, const SSpriteSetup& sprite, __m256i& u, __m256i& v) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 column = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x - sprite.left), lanes));
    u = _mm256_cvtps_epi32(_mm256_add_ps(start.u, _mm256_mul_ps(_mm256_set1_ps(sprite.dudx), column)));
    v = _mm256_cvtps_epi32(_mm256_add_ps(start.v, _mm256_mul_ps(_mm256_set1_ps(sprite.dvdx), column)));
}

// Where every texel around the eight pixels is transparent the source alpha is 0, and a source
// of alpha 0 leaves a pixel as it was in every blending rule: the bytes stay, the work goes.
bool AllTransparent(__m256i texels) {
    return _mm256_testz_si256(texels, _mm256_set1_epi32(static_cast<int>(0xFF000000u))) != 0;
}

// Eight pixels' unmodulated sources (16-bit lanes: pixels 0, 1 | 4, 5 in low, 2, 3 | 6, 7 in
// high) modulated by the color and blended over destination. Kept inline: passed by value, the
// vectors would go through memory.
[[gnu::always_inline]] inline __m256i ModulateAndBlend(__m256i destination, __m256i low, __m256i high,
                                                       const SSpriteSetup& sprite) {
    const __m256i zero = _mm256_setzero_si256();
    const __m128 color4 = _mm_loadu_ps(sprite.color);
    const __m256 color = _mm256_set_m128(color4, color4);
    return _mm256_packus_epi16(Blend(Modulate(low, color), _mm256_unpacklo_epi8(destination, zero),
                                     sprite.additive, sprite.coverageAlpha),
                               Blend(Modulate(high, color), _mm256_unpackhi_epi8(destination, zero),
                                     sprite.additive, sprite.coverageAlpha));
}

// The corner texels and weights of eight pixels from column x on.
[[gnu::always_inline]] inline SQuadTexels FetchEightPixels(int x, const SRowStart& start,
                                                           const SSpriteSetup& sprite) {
    __m256i u, v;
    EightCoordinates(x, start, sprite, u, v);
    return FetchTexels(*sprite.texture, u, v);
}

// Eight pixels drawn from their texels over destination (their bytes before the sprite).
[[gnu::always_inline]] inline __m256i DrawEightPixels(__m256i destination, const SQuadTexels& texels,
                                                      const SSpriteSetup& sprite) {
    if (AllTransparent(_mm256_or_si256(_mm256_or_si256(texels.upperLeft, texels.upperRight),
                                       _mm256_or_si256(texels.lowerLeft, texels.lowerRight)))) {
        return destination;
    }
    __m256i weightULow, weightUHigh, weightVLow, weightVHigh;
    SpreadWeights(texels.weightU, weightULow, weightUHigh);
    SpreadWeights(texels.weightV, weightVLow, weightVHigh);
    return ModulateAndBlend(destination, Filter(texels, false, weightULow, weightVLow),
                            Filter(texels, true, weightUHigh, weightVHigh), sprite);
}

// A sprite's pixels eight at a time, row after row: where the next eight lie.
class CEightPixelWalk {
public:
    CEightPixelWalk(std::uint8_t* frame, int frameWidth, int toRow, const SSpriteSetup& sprite)
        : frame_(frame), rowBytes_(static_cast<std::size_t>(frameWidth) * 4), toRow_(toRow), sprite_(sprite) {
    }

    // Goes to the first pixel of the first row from y on that has any; false when none is left.
    bool StartRow(int y) {
        for (y_ = y; y_ < toRow_; ++y_) {
            if (sprite_.RowSpan(y_, x_, last_)) {
                const float line = static_cast<float>(y_ - sprite_.bottom);
                start_ = {_mm256_set1_ps(sprite_.u0 + sprite_.dudy * line),
                          _mm256_set1_ps(sprite_.v0 + sprite_.dvdy * line)};
                return true;
            }
        }
        return false;
    }
    bool Advance() {
        x_ += kLanes;
        return x_ <= last_ || StartRow(y_ + 1);
    }
    int X() const { return x_; }
    const SRowStart& Start() const { return start_; }
    std::uint8_t* Pixels() const {
        return frame_ + static_cast<std::size_t>(y_) * rowBytes_ + static_cast<std::size_t>(x_) * 4;
    }
    // How many of the eight lie in the row: the last ones of a row may be fewer.
    int Count() const { return last_ - x_ < kLanes ? last_ - x_ + 1 : kLanes; }

private:
    std::uint8_t* frame_;
    std::size_t rowBytes_;
    int toRow_;
    const SSpriteSetup& sprite_;
    int y_ = 0;
    int x_ = 0;
    int last_ = -1;
    SRowStart start_{};
};

// The nearest texel of each of eight pixels from column x on: one fetch instead of four.
[[gnu::always_inline]] inline __m256i FetchEightNearest(int x, const SRowStart& start,
                                                        const SSpriteSetup& sprite) {
    __m256i u, v;
    EightCoordinates(x, start, sprite, u, v);
    const SCanvasTexture& texture = *sprite.texture;
    // The coordinates lack half a texel, the nearest texel's index is the one they reach with it.
    const __m256i half = _mm256_set1_epi32(128);
    const __m256i column =
        RepeatedCoordinates(_mm256_srai_epi32(_mm256_add_epi32(u, half), 8), texture.width);
    const __m256i row = RepeatedCoordinates(_mm256_srai_epi32(_mm256_add_epi32(v, half), 8), texture.height);
    return _mm256_i32gather_epi32(
        reinterpret_cast<const int*>(texture.texels.data()),
        _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(texture.Stride())), column), 4);
}

[[gnu::always_inline]] inline __m256i DrawEightNearest(__m256i destination, const __m256i& texels,
                                                       const SSpriteSetup& sprite) {
    if (AllTransparent(texels)) {
        return destination;
    }
    const __m256i zero = _mm256_setzero_si256();
    return ModulateAndBlend(destination, _mm256_unpacklo_epi8(texels, zero),
                            _mm256_unpackhi_epi8(texels, zero), sprite);
}

// The first four of the eight in half the lanes, each lane computed as above: pixels 0, 1 in the
// low half and 2, 3 in the high one, as Modulate leaves them. Many rows of a draft are that short.
[[gnu::always_inline]] inline __m128i DrawFourNearest(__m128i destination, const __m256i& texels,
                                                      const SSpriteSetup& sprite) {
    const __m128i four = _mm256_castsi256_si128(texels);
    if (_mm_testz_si128(four, _mm_set1_epi32(static_cast<int>(0xFF000000u))) != 0) {
        return destination;
    }
    const __m128 color4 = _mm_loadu_ps(sprite.color);
    const __m256i blended = Blend(Modulate(_mm256_cvtepu8_epi16(four), _mm256_set_m128(color4, color4)),
                                  _mm256_cvtepu8_epi16(destination), sprite.additive, sprite.coverageAlpha);
    return _mm_packus_epi16(_mm256_castsi256_si128(blended), _mm256_extracti128_si256(blended, 1));
}

template <typename Texels>
using FetchEight = Texels (*)(int x, const SRowStart& start, const SSpriteSetup& sprite);
template <typename Texels>
using DrawEight = __m256i (*)(__m256i destination, const Texels& texels, const SSpriteSetup& sprite);
template <typename Texels>
using DrawFour = __m128i (*)(__m128i destination, const Texels& texels, const SSpriteSetup& sprite);

// Draws count (1..8) pixels at pixels from their texels. Fewer than eight are loaded and stored
// under a mask, as the pixels after them may lie past the frame; every lane is a pixel of its own,
// so the unused ones change nothing. Up to four take half the lanes where drawFour is given.
template <typename Texels, DrawEight<Texels> drawEight, DrawFour<Texels> drawFour>
[[gnu::always_inline]] inline void StorePixels(std::uint8_t* pixels, int count, const Texels& texels,
                                               const SSpriteSetup& sprite) {
    auto* lanes = reinterpret_cast<int*>(pixels);
    if (count == kLanes) {
        auto* vector = reinterpret_cast<__m256i*>(pixels);
        _mm256_storeu_si256(vector, drawEight(_mm256_loadu_si256(vector), texels, sprite));
        return;
    }
    if constexpr (drawFour != nullptr) {
        if (count <= kLanes / 2) {
            const __m128i mask = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
            _mm_maskstore_epi32(lanes, mask, drawFour(_mm_maskload_epi32(lanes, mask), texels, sprite));
            return;
        }
    }
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(lanes, mask, drawEight(_mm256_maskload_epi32(lanes, mask), texels, sprite));
}

// A sprite's rows eight pixels at a time. The gathers wait on memory: those of the next eight
// pixels, in this row or the next, go out before the arithmetic of these eight, which then hides
// their wait. Every eight still draw in order.
template <typename Texels, FetchEight<Texels> fetch, DrawEight<Texels> drawEight,
          DrawFour<Texels> drawFour = nullptr>
void DrawRows(std::uint8_t* frame, int frameWidth, int fromRow, int toRow, const SSpriteSetup& sprite) {
    CEightPixelWalk walk(frame, frameWidth, toRow, sprite);
    if (!walk.StartRow(fromRow)) {
        return;
    }
    Texels next = fetch(walk.X(), walk.Start(), sprite);
    for (;;) {
        const Texels texels = next;
        std::uint8_t* pixels = walk.Pixels();
        const int count = walk.Count();
        const bool more = walk.Advance();
        if (more) {
            next = fetch(walk.X(), walk.Start(), sprite);
        }
        StorePixels<Texels, drawEight, drawFour>(pixels, count, texels, sprite);
        if (!more) {
            return;
        }
    }
}

} // namespace

void DrawSpriteRowsAvx2(std::uint8_t* frame, int frameWidth, int fromRow, int toRow,
                        const SSpriteSetup& sprite) {
    DrawRows<SQuadTexels, FetchEightPixels, DrawEightPixels>(frame, frameWidth, fromRow, toRow, sprite);
}

void DrawSpriteRowsNearestAvx2(std::uint8_t* frame, int frameWidth, int fromRow, int toRow,
                               const SSpriteSetup& sprite) {
    DrawRows<__m256i, FetchEightNearest, DrawEightNearest, DrawFourNearest>(frame, frameWidth, fromRow, toRow,
                                                                            sprite);
}
