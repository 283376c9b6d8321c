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
    // About 2 * support taps per position: one allocation even for a screen 65535 pixels wide.
    filter.weights.reserve(static_cast<std::size_t>(targetLength) *
                           static_cast<std::size_t>(2.0 * support + 2.0));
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

// A picture's pixels as runs of one row each.
class CDenseRows : public CSparsePixels {
public:
    explicit CDenseRows(const SPixelView& view) : view_(view) {}

    int Width() const override { return view_.width; }
    int Height() const override { return view_.height; }
    int Channels() const override { return view_.channels; }
    void RowRuns(int y, std::vector<SPixelRun>& runs) const override {
        runs.assign(1, SPixelRun{0, view_.width, view_.Pixel(0, y)});
    }

private:
    SPixelView view_;
};

// A run of a row as floats, color pre-multiplied by alpha in four-channel pictures.
struct SLoadedRun {
    int left = 0;
    int end = 0;            // one past its last column
    std::size_t offset = 0; // of its first sample in the row's samples
};

void LoadRuns(const std::vector<SPixelRun>& runs, int channels, std::vector<SLoadedRun>& loaded,
              std::vector<float>& samples) {
    const auto step = static_cast<std::size_t>(channels);
    loaded.clear();
    std::size_t total = 0;
    for (const SPixelRun& run : runs) {
        loaded.push_back({run.left, run.left + run.width, total});
        total += static_cast<std::size_t>(run.width) * step;
    }
    samples.resize(total);
    float* out = samples.data();
    for (const SPixelRun& run : runs) {
        const std::uint8_t* in = run.bits;
        for (int p = 0; p < run.width; ++p, in += step, out += step) {
            const float alpha = channels == 4 ? in[3] / 255.0f : 1.0f;
            for (std::size_t c = 0; c < step; ++c) {
                out[c] = c < 3 ? in[c] * alpha : in[c];
            }
        }
    }
}

// One row filtered across into target (targetLength pixels). Taps are summed in their order and
// only where the row holds pixels: the others would add zeros, which leaves every sum as it is.
void FilterAcross(const std::vector<SLoadedRun>& runs, const std::vector<float>& samples, int channels,
                  const SAxisFilter& filter, int targetLength, float* target) {
    std::size_t passed = 0; // runs left of every later position: first taps never move left
    for (int d = 0; d < targetLength; ++d, target += channels) {
        const int first = filter.first[static_cast<std::size_t>(d)];
        const int end = first + filter.count[static_cast<std::size_t>(d)];
        const float* weights = filter.weights.data() + filter.offset[static_cast<std::size_t>(d)];
        while (passed < runs.size() && runs[passed].end <= first) {
            ++passed;
        }
        for (std::size_t r = passed; r < runs.size() && runs[r].left < end; ++r) {
            const int from = std::max(runs[r].left, first);
            const int to = std::min(runs[r].end, end);
            const float* tap =
                samples.data() + runs[r].offset +
                static_cast<std::size_t>(from - runs[r].left) * static_cast<std::size_t>(channels);
            for (int s = from; s < to; ++s, tap += channels) {
                for (int c = 0; c < channels; ++c) {
                    target[c] += weights[s - first] * tap[c];
                }
            }
        }
    }
}

// The filtered rows down into target (targetLength rows of rowLength samples); rows not held
// (heldIndex below 0) are zero and left out.
void FilterDown(const std::vector<float>& rows, const std::vector<int>& heldIndex, std::size_t rowLength,
                const SAxisFilter& filter, int targetLength, float* target) {
    for (int d = 0; d < targetLength; ++d, target += rowLength) {
        const int first = filter.first[static_cast<std::size_t>(d)];
        const float* weights = filter.weights.data() + filter.offset[static_cast<std::size_t>(d)];
        for (int t = 0; t < filter.count[static_cast<std::size_t>(d)]; ++t) {
            const int held = heldIndex[static_cast<std::size_t>(first + t)];
            if (held < 0) {
                continue;
            }
            const float* row = rows.data() + static_cast<std::size_t>(held) * rowLength;
            for (std::size_t i = 0; i < rowLength; ++i) {
                target[i] += weights[t] * row[i];
            }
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
    if (source.bits == nullptr) {
        return {};
    }
    return ResampleBicubic(CDenseRows(source), newWidth, newHeight);
}

std::vector<std::uint8_t> ResampleBicubic(const CSparsePixels& source, int newWidth, int newHeight) {
    const int width = source.Width();
    const int height = source.Height();
    const int channels = source.Channels();
    if (width < 1 || height < 1 || newWidth < 1 || newHeight < 1) {
        return {};
    }
    const std::size_t wideRow = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(channels);
    std::vector<float> wide; // the held rows filtered across, one after the other
    std::vector<int> heldIndex(static_cast<std::size_t>(height), -1);
    const SAxisFilter across = MakeAxisFilter(width, newWidth);
    std::vector<SPixelRun> runs;
    std::vector<SLoadedRun> loaded;
    std::vector<float> samples;
    int heldRows = 0;
    for (int y = 0; y < height; ++y) {
        source.RowRuns(y, runs);
        if (runs.empty()) {
            continue;
        }
        LoadRuns(runs, channels, loaded, samples);
        heldIndex[static_cast<std::size_t>(y)] = heldRows++;
        wide.resize(wideRow * static_cast<std::size_t>(heldRows));
        FilterAcross(loaded, samples, channels, across, newWidth, wide.data() + wide.size() - wideRow);
    }
    std::vector<float> result(wideRow * static_cast<std::size_t>(newHeight));
    FilterDown(wide, heldIndex, wideRow, MakeAxisFilter(height, newHeight), newHeight, result.data());
    return FromSamples(result, channels);
}
