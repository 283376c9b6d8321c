#include "project/FormatTable.h"

#include <algorithm>
#include <limits>

namespace {

// SWF, FLV and the movie formats: quality levels.
constexpr SFormatRules WithQualityLevels(SFormatRules rules) {
    rules.minQuality = kBestQuality;
    rules.maxQuality = kPoorestQuality;
    rules.qualityLevels = true;
    return rules;
}

// AVI frames are a multiple of 4 wide and even high; the compressor's own quality is not clamped.
constexpr SFormatRules kAviRules{.storedWidthStep = 4,
                                 .storedHeightStep = 2,
                                 .publishedWidthStep = 4,
                                 .publishedHeightStep = 2,
                                 .followsStageHeight = true,
                                 .minQuality = std::numeric_limits<int>::min(),
                                 .maxQuality = std::numeric_limits<int>::max()};
// The quality of a folder of pictures is the JPEG quality.
constexpr SFormatRules kPictureRules{.minQuality = 50, .maxQuality = 100};
// H.264 in 4:2:0 takes even sizes only, and MP4 keeps no alpha.
constexpr SFormatRules kMp4Rules =
    WithQualityLevels({.publishedWidthStep = 2, .publishedHeightStep = 2, .takesTransparent = false});

// In the order of PublishFormat.
constexpr SOutputFormat kFormats[] = {
    {PublishFormat::Avi, "avi", ".avi", "AVI (alpha uncompressed and with the compressors that keep it)",
     "Publish as AVI (Importable to Flash)", "Windows Video Files (*.avi)", 0, true, false, kAviRules},
    {PublishFormat::Swf, "swf", ".swf", "SWF (Sorenson Spark or VP6)", "Publish as SWF file",
     "Macromedia Flash Files (*.swf)", 2, false, false, WithQualityLevels({.sizeClearsCaches = true})},
    {PublishFormat::Flv, "flv", ".flv", "FLV (Sorenson Spark or VP6)", "Publish as FLV file",
     "Flash Video File (*.flv)", 3, false, false, WithQualityLevels({})},
    {PublishFormat::ImageFiles, "images", "", "Picture sequence", "Publish as image files", "", 1, true,
     false, kPictureRules},
    {PublishFormat::GifAnimation,
     "gif",
     ".gif",
     "GIF animation (each pixel drawn or transparent)",
     "Publish as GIF animation",
     "GIF Animation Files (*.gif)",
     4,
     true,
     false,
     {}},
    {PublishFormat::WebM, "webm", ".webm", "WebM (VP9)", "Publish as WebM movie", "WebM Video Files (*.webm)",
     5, true, true, WithQualityLevels({})},
    {PublishFormat::Mp4, "mp4", ".mp4", "MP4 (H.264)", "Publish as MP4 movie", "MPEG-4 Video Files (*.mp4)",
     6, false, true, kMp4Rules},
    {PublishFormat::Mov, "mov", ".mov", "MOV (ProRes 4444)", "Publish as MOV movie",
     "QuickTime Movie Files (*.mov)", 7, true, true, WithQualityLevels({})},
};
static_assert(std::size(kFormats) == kOutputFormatCount);

constexpr SImageFileFormat kImageFormats[] = {
    {ImageFormat::Png, "png", ".png", "PNG sequence", "PNG Images", true},
    {ImageFormat::Tiff, "tiff", ".tif", "TIFF sequence", "TIFF Images", true},
    {ImageFormat::Jpeg, "jpeg", ".jpg", "JPEG sequence (alpha as separate pictures)", "JPEG Images", false},
    {ImageFormat::Bmp, "bmp", ".bmp", "BMP sequence (alpha as separate pictures)", "BMP Images", false},
};

// The words of a table's entries, each at its value.
template <typename Entry> std::vector<std::string> WordsByValue(std::span<const Entry> entries) {
    std::vector<std::string> words(entries.size());
    for (const Entry& entry : entries)
        words.at(static_cast<std::size_t>(entry.format)) = entry.name;
    return words;
}

} // namespace

std::span<const SOutputFormat> OutputFormats() {
    return kFormats;
}

const SOutputFormat* FindOutputFormat(PublishFormat format) {
    const auto index = static_cast<std::size_t>(format);
    return index < std::size(kFormats) ? &kFormats[index] : nullptr;
}

const SOutputFormat* FindOutputFormat(std::string_view name) {
    const auto* entry = std::find_if(std::begin(kFormats), std::end(kFormats),
                                     [&](const SOutputFormat& format) { return format.name == name; });
    return entry != std::end(kFormats) ? entry : nullptr;
}

std::vector<std::string> PublishFormatWords() {
    return WordsByValue(OutputFormats());
}

std::span<const SImageFileFormat> ImageFileFormats() {
    return kImageFormats;
}

const SImageFileFormat* FindImageFileFormat(ImageFormat format) {
    const auto* entry = std::find_if(std::begin(kImageFormats), std::end(kImageFormats),
                                     [&](const SImageFileFormat& image) { return image.format == format; });
    return entry != std::end(kImageFormats) ? entry : nullptr;
}

std::vector<std::string> ImageFormatWords() {
    return WordsByValue(ImageFileFormats());
}
