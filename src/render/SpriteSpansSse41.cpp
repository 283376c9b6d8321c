// Compiled with SSE4.1 enabled; called only where the processor has it. Nothing inline from the
// shared headers is used here but plain accessors (a texture's stride and texels), which hold no
// vector code: so no function compiled for SSE4.1 can stand in for one that is not.

#include "render/SpriteSpans.h"

#include <smmintrin.h>

#include <cstring>

#include "render/SpriteSetup.h"

namespace {

// Texel coordinates of four pixels repeated over a side of size texels.
__m128i RepeatedCoordinates(__m128i coordinates, int size) {
    if ((size & (size - 1)) == 0) {
        return _mm_and_si128(coordinates, _mm_set1_epi32(size - 1));
    }
    alignas(16) int lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), coordinates);
    for (int& lane : lanes) {
        const int rest = lane % size;
        lane = rest < 0 ? rest + size : rest;
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

__m128i Gather(const std::uint32_t* texels, __m128i indices) {
    return _mm_setr_epi32(static_cast<int>(texels[_mm_cvtsi128_si32(indices)]),
                          static_cast<int>(texels[_mm_extract_epi32(indices, 1)]),
                          static_cast<int>(texels[_mm_extract_epi32(indices, 2)]),
                          static_cast<int>(texels[_mm_extract_epi32(indices, 3)]));
}

// The four corner texels of each of four pixels, and the weights between them.
struct SQuadTexels {
    __m128i upperLeft, upperRight, lowerLeft, lowerRight;
    __m128i weightU, weightV;
};

SQuadTexels FetchTexels(const SCanvasTexture& texture, __m128i u, __m128i v) {
    const __m128i left = RepeatedCoordinates(_mm_srai_epi32(u, 8), texture.width);
    const __m128i row = RepeatedCoordinates(_mm_srai_epi32(v, 8), texture.height);
    // The texture repeats its first column and row past the last: the right and lower neighbours
    // lie at +1 and +stride.
    const __m128i stride = _mm_set1_epi32(texture.Stride());
    const __m128i upperLeft = _mm_add_epi32(_mm_mullo_epi32(row, stride), left);
    const __m128i lowerLeft = _mm_add_epi32(upperLeft, stride);
    const __m128i one = _mm_set1_epi32(1);
    const std::uint32_t* texels = texture.texels.data();
    const __m128i byteMask = _mm_set1_epi32(255);
    return {Gather(texels, upperLeft),  Gather(texels, _mm_add_epi32(upperLeft, one)),
            Gather(texels, lowerLeft),  Gather(texels, _mm_add_epi32(lowerLeft, one)),
            _mm_and_si128(u, byteMask), _mm_and_si128(v, byteMask)};
}

// Each of four 32-bit weights spread over the four 16-bit channels of its pixel: pixels 0 and 1
// in low, 2 and 3 in high.
void SpreadWeights(__m128i weights, __m128i& low, __m128i& high) {
    const __m128i packed = _mm_packs_epi32(weights, weights);
    const __m128i doubled = _mm_unpacklo_epi16(packed, packed);
    low = _mm_unpacklo_epi32(doubled, doubled);
    high = _mm_unpackhi_epi32(doubled, doubled);
}

// (a · (256 − w) + b · w + 128) >> 8 on 16-bit lanes; every term fits unsigned 16 bits.
__m128i Lerp(__m128i a, __m128i b, __m128i weight) {
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, rest), _mm_mullo_epi16(b, weight));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// round(a · b / 255) on 16-bit lanes.
__m128i MultiplyUnit(__m128i a, __m128i b) {
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
}

// Two pixels' filtered texels (16-bit lanes) modulated by the color in single precision.
__m128i Modulate(__m128i texels, __m128 color) {
    const __m128 unit = _mm_set1_ps(1.0f / 255.0f);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 first = _mm_cvtepi32_ps(_mm_cvtepu16_epi32(texels));
    const __m128 second = _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_srli_si128(texels, 8)));
    const __m128i a = _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(first, unit), color), scale));
    const __m128i b = _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(second, unit), color), scale));
    return _mm_packs_epi32(a, b);
}

// Bilinear filtering of two pixels (the low or high pair of the four), in 16-bit lanes.
__m128i Filter(const SQuadTexels& quad, bool high, __m128i weightU, __m128i weightV) {
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](__m128i texels) {
        return high ? _mm_unpackhi_epi8(texels, zero) : _mm_unpacklo_epi8(texels, zero);
    };
    const __m128i upper = Lerp(widen(quad.upperLeft), widen(quad.upperRight), weightU);
    const __m128i lower = Lerp(widen(quad.lowerLeft), widen(quad.lowerRight), weightU);
    return Lerp(upper, lower, weightV);
}

// Two pixels' sources blended over two destination pixels (16-bit lanes).
__m128i Blend(__m128i source, __m128i destination, bool additive, bool coverage) {
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // Coverage weights the alpha lanes by ONE (normal) or ZERO (additive) instead of by alpha.
    constexpr int kAlphaLanes = 0x88;
    const __m128i sourceFactor =
        coverage ? _mm_blend_epi16(alpha, _mm_set1_epi16(additive ? 0 : 255), kAlphaLanes) : alpha;
    const __m128i weighted = MultiplyUnit(source, sourceFactor);
    if (additive) {
        return _mm_add_epi16(destination, weighted);
    }
    return _mm_add_epi16(weighted, MultiplyUnit(destination, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// The texture coordinates of a row's pixel left of the sprite's box.
struct SRowStart {
    __m128 u, v;
};

// Four pixels from column x on drawn over destination (their bytes before the sprite).
__m128i DrawFourPixels(__m128i destination, int x, const SRowStart& start, const SSpriteSetup& sprite) {
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i zero = _mm_setzero_si128();
    const __m128 column = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x - sprite.left), lanes));
    const __m128i u = _mm_cvtps_epi32(_mm_add_ps(start.u, _mm_mul_ps(_mm_set1_ps(sprite.dudx), column)));
    const __m128i v = _mm_cvtps_epi32(_mm_add_ps(start.v, _mm_mul_ps(_mm_set1_ps(sprite.dvdx), column)));
    const SQuadTexels texels = FetchTexels(*sprite.texture, u, v);
    // Transparent texels all round: alpha 0 leaves the pixels as they are (see the AVX2 spans).
    const __m128i corners = _mm_or_si128(_mm_or_si128(texels.upperLeft, texels.upperRight),
                                         _mm_or_si128(texels.lowerLeft, texels.lowerRight));
    if (_mm_testz_si128(corners, _mm_set1_epi32(static_cast<int>(0xFF000000u)))) {
        return destination;
    }
    const __m128 color = _mm_loadu_ps(sprite.color);
    __m128i weightULow, weightUHigh, weightVLow, weightVHigh;
    SpreadWeights(texels.weightU, weightULow, weightUHigh);
    SpreadWeights(texels.weightV, weightVLow, weightVHigh);
    const __m128i low = Blend(Modulate(Filter(texels, false, weightULow, weightVLow), color),
                              _mm_unpacklo_epi8(destination, zero), sprite.additive, sprite.coverageAlpha);
    const __m128i high = Blend(Modulate(Filter(texels, true, weightUHigh, weightVHigh), color),
                               _mm_unpackhi_epi8(destination, zero), sprite.additive, sprite.coverageAlpha);
    return _mm_packus_epi16(low, high);
}

} // namespace

void DrawSpriteSpanSse41(std::uint8_t* row, int first, int last, int y, const SSpriteSetup& sprite) {
    const float line = static_cast<float>(y - sprite.bottom);
    const SRowStart start{_mm_set1_ps(sprite.u0 + sprite.dudy * line),
                          _mm_set1_ps(sprite.v0 + sprite.dvdy * line)};
    int x = first;
    for (; x + 3 <= last; x += 4) {
        auto* pixels = reinterpret_cast<__m128i*>(row + static_cast<std::size_t>(x) * 4);
        _mm_storeu_si128(pixels, DrawFourPixels(_mm_loadu_si128(pixels), x, start, sprite));
    }
    // The last one to three pixels go through the same lanes on a copy, as the pixels after them
    // may lie past the frame; every lane is a pixel of its own, so the unused ones change nothing.
    if (x <= last) {
        const std::size_t bytes = static_cast<std::size_t>(last - x + 1) * 4;
        alignas(16) std::uint8_t pixels[16] = {};
        std::memcpy(pixels, row + static_cast<std::size_t>(x) * 4, bytes);
        auto* lanes = reinterpret_cast<__m128i*>(pixels);
        _mm_store_si128(lanes, DrawFourPixels(_mm_load_si128(lanes), x, start, sprite));
        std::memcpy(row + static_cast<std::size_t>(x) * 4, pixels, bytes);
    }
}
