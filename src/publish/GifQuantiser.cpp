#include "publish/GifQuantiser.h"

#include <libimagequant.h>
#include <omp.h>

#include <memory>

namespace {

// libimagequant's speed 1..10: 5 keeps nearly all of the quality of the slower settings at a
// fraction of their time on pictures of a few hundred thousand pixels.
constexpr int kQuantiserSpeed = 5;
constexpr float kFullDithering = 1.0f;

struct LiqDeleter {
    void operator()(liq_attr* attributes) const { liq_attr_destroy(attributes); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

} // namespace

bool CGifQuantiser::Quantise(const std::uint8_t* const* rows, int width, int height, SResult& result) const {
    // libimagequant runs on OpenMP threads, whose idle ones spin; beside the renderer on a
    // machine of few cores they take the time they wait for. One thread gives the same palette
    // and indices in half the time.
    omp_set_num_threads(1);
    std::unique_ptr<liq_attr, LiqDeleter> attributes(liq_attr_create());
    if (!attributes || liq_set_max_colors(attributes.get(), maxColors_) != LIQ_OK) {
        return false;
    }
    liq_set_speed(attributes.get(), kQuantiserSpeed);
    // libimagequant only reads the rows; its interface is not const-qualified.
    auto* rowPointers = const_cast<void* const*>(reinterpret_cast<const void* const*>(rows));
    std::unique_ptr<liq_image, LiqDeleter> image(
        liq_image_create_rgba_rows(attributes.get(), rowPointers, width, height, 0));
    liq_result* quantised = nullptr;
    if (!image || liq_image_quantize(image.get(), attributes.get(), &quantised) != LIQ_OK) {
        return false;
    }
    std::unique_ptr<liq_result, LiqDeleter> owner(quantised);
    liq_set_dithering_level(quantised, kFullDithering);
    result.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (liq_write_remapped_image(quantised, image.get(), result.indices.data(), result.indices.size()) !=
        LIQ_OK) {
        return false;
    }
    // Read after remapping: libimagequant refines the palette while it remaps.
    const liq_palette* palette = liq_get_palette(quantised);
    result.palette.clear();
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& entry = palette->entries[i];
        result.palette.push_back({entry.r, entry.g, entry.b, entry.a});
    }
    MergeTransparentEntries(result);
    return true;
}

// libimagequant may give the transparent pixels more than one entry of low alpha; a GIF frame has
// a single transparent index, so they all become the first.
void CGifQuantiser::MergeTransparentEntries(SResult& result) {
    std::vector<std::uint8_t> replacement(result.palette.size());
    result.transparentIndex = -1;
    for (std::size_t i = 0; i < result.palette.size(); ++i) {
        replacement[i] = static_cast<std::uint8_t>(i);
        if (result.palette[i].alpha >= kOpaqueFrom) {
            continue;
        }
        if (result.transparentIndex < 0) {
            result.transparentIndex = static_cast<int>(i);
        }
        replacement[i] = static_cast<std::uint8_t>(result.transparentIndex);
    }
    for (std::uint8_t& index : result.indices) {
        index = replacement[index];
    }
}
