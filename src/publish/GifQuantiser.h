#pragma once

#include <cstdint>
#include <vector>

// Chooses a palette for one picture with libimagequant and remaps the picture onto it with
// Floyd-Steinberg dithering. Pixels with alpha 0 all share one palette entry of alpha 0; the
// others are expected to be opaque.
class CGifQuantiser {
public:
    struct SColor {
        std::uint8_t red, green, blue, alpha;
    };
    struct SResult {
        std::vector<SColor> palette;
        std::vector<std::uint8_t> indices; // one per pixel, rows top first
        int transparentIndex = -1;         // the entry of alpha 0, −1 when there is none
    };

    explicit CGifQuantiser(int maxColors) : maxColors_(maxColors) {}

    // rows: height pointers to width RGBA pixels each. False when libimagequant fails.
    bool Quantise(const std::uint8_t* const* rows, int width, int height, SResult& result) const;

    // Alpha from which a palette entry counts as drawn.
    static constexpr int kOpaqueFrom = 128;

private:
    static void MergeTransparentEntries(SResult& result);

    int maxColors_;
};
