#include "image/BicubicResampler.h"

#include <algorithm>
#include <cmath>

namespace {

// Catmull-Rom: the cubic convolution kernel with a = -0.5.
float CubicKernel(float x) {
    constexpr float kA = -0.5f;
    x = std::fabs(x);
    if (x < 1.0f) {
        return ((kA + 2.0f) * x - (kA + 3.0f)) * x * x + 1.0f;
    }
    if (x < 2.0f) {
        return ((kA * x - 5.0f * kA) * x + 8.0f * kA) * x - 4.0f * kA;
    }
    return 0.0f;
}

// The source taps and weights of every destination position along one axis.
struct SAxisFilter {
    std::vector<int> first;     // first tap of each destination position
    std::vector<int> count;     // taps of each destination position
    std::vector<float> weights; // count[i] weights per position, stored one after the other
    std::vector<std::size_t> offset;
};

SAxisFilter MakeAxisFilter(int sourceLength, int targetLength) {
    SAxisFilter filter;
    const double scale = static_cast<double>(sourceLength) / targetLength;
    const double stretch = std::max(scale, 1.0);
    const double support = 2.0 * stretch;
    std::vector<float> taps;
    for (int d = 0; d < targetLength; ++d) {
        const double centre = (d + 0.5) * scale - 0.5;
        const int low = static_cast<int>(std::floor(centre - support)) + 1;
        const int high = static_cast<int>(std::floor(centre + support));
        const int first = std::clamp(low, 0, sourceLength - 1);
        const int last = std::clamp(high, 0, sourceLength - 1);
        taps.assign(static_cast<std::size_t>(last - first + 1), 0.0f);
        float sum = 0.0f;
        for (int s = low; s <= high; ++s) {
            const float weight = CubicKernel(static_cast<float>((s - centre) / stretch));
            taps[static_cast<std::size_t>(std::clamp(s, first, last) - first)] += weight; // edges repeat
            sum += weight;
        }
        filter.first.push_back(first);
        filter.count.push_back(last - first + 1);
        filter.offset.push_back(filter.weights.size());
        for (float weight : taps) {
            filter.weights.push_back(sum != 0.0f ? weight / sum : 0.0f);
        }
    }
    return filter;
}

// One pass along rows (step 1 between taps) or columns (step = row length); samples are floats
// holding colour pre-multiplied by alpha when there is an alpha channel.
void FilterPass(const float* source, int sourceStride, float* target, int lines, int targetLength,
                int channels, const SAxisFilter& filter, bool alongRows) {
    const int targetStride = alongRows ? targetLength * channels : channels;
    const int sourceLineStep = alongRows ? sourceStride : channels;
    const int tapStep = alongRows ? channels : sourceStride;
    const int targetLineStep = alongRows ? targetStride : channels;
    const int targetPositionStep = alongRows ? channels : lines * channels;
    for (int line = 0; line < lines; ++line) {
        const float* sourceLine = source + static_cast<std::size_t>(line) * sourceLineStep;
        float* targetLine = target + static_cast<std::size_t>(line) * targetLineStep;
        for (int d = 0; d < targetLength; ++d) {
            const float* weights = filter.weights.data() + filter.offset[static_cast<std::size_t>(d)];
            const float* tap =
                sourceLine + static_cast<std::size_t>(filter.first[static_cast<std::size_t>(d)]) * tapStep;
            float* out = targetLine + static_cast<std::size_t>(d) * targetPositionStep;
            for (int c = 0; c < channels; ++c) {
                out[c] = 0.0f;
            }
            for (int t = 0; t < filter.count[static_cast<std::size_t>(d)]; ++t, tap += tapStep) {
                for (int c = 0; c < channels; ++c) {
                    out[c] += weights[t] * tap[c];
                }
            }
        }
    }
}

// Source row y as floats, colour pre-multiplied by alpha in four-channel pictures.
void LoadRow(const SPixelView& source, int y, std::vector<float>& row) {
    const auto channels = static_cast<std::size_t>(source.channels);
    const std::uint8_t* in = source.Pixel(0, y);
    for (std::size_t p = 0; p < static_cast<std::size_t>(source.width); ++p, in += channels) {
        const float alpha = channels == 4 ? in[3] / 255.0f : 1.0f;
        for (std::size_t c = 0; c < channels; ++c) {
            row[p * channels + c] = c < 3 ? in[c] * alpha : in[c];
        }
    }
}

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

std::vector<std::uint8_t> FromSamples(const std::vector<float>& samples, int channels) {
    std::vector<std::uint8_t> bytes(samples.size());
    for (std::size_t p = 0; p < samples.size(); p += static_cast<std::size_t>(channels)) {
        const float alpha = channels == 4 ? std::clamp(samples[p + 3], 0.0f, 255.0f) : 255.0f;
        const float unmultiply = alpha > 0.0f ? 255.0f / alpha : 0.0f;
        for (int c = 0; c < channels; ++c) {
            bytes[p + static_cast<std::size_t>(c)] =
                ToByte(c < 3 ? samples[p + static_cast<std::size_t>(c)] * (channels == 4 ? unmultiply : 1.0f)
                             : alpha);
        }
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> ResampleBicubic(const SPixelView& source, int newWidth, int newHeight) {
    if (source.bits == nullptr || source.width < 1 || source.height < 1 || newWidth < 1 || newHeight < 1) {
        return {};
    }
    const int channels = source.channels;
    const std::size_t wideRow = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(channels);
    std::vector<float> wide(wideRow * static_cast<std::size_t>(source.height));
    std::vector<float> sourceRow(static_cast<std::size_t>(source.width) * static_cast<std::size_t>(channels));
    const SAxisFilter across = MakeAxisFilter(source.width, newWidth);
    for (int y = 0; y < source.height; ++y) {
        LoadRow(source, y, sourceRow);
        FilterPass(sourceRow.data(), 0, wide.data() + wideRow * static_cast<std::size_t>(y), 1, newWidth,
                   channels, across, true);
    }
    std::vector<float> result(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight) *
                              static_cast<std::size_t>(channels));
    FilterPass(wide.data(), newWidth * channels, result.data(), newWidth, newHeight, channels,
               MakeAxisFilter(source.height, newHeight), false);
    return FromSamples(result, channels);
}
