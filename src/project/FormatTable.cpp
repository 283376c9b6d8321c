/*
 * Holds the fixed tables of publish formats and picture-file formats, and looks entries up by enum
 * value or by name. kFormats is read directly by PublishFormat value, with a static_assert tying
 * its size to kOutputFormatCount, so looking a format up by value is just a bounds-checked array
 * index. The name lookup and the picture-format lookup scan their tables one entry at a time.
 * WordsByValue turns either table into a list of words in which each entry's name sits at its enum
 * value.
 */
#include "project/FormatTable.h"

#include <algorithm>
#include <limits>

namespace {

// SWF, FLV and the movie formats: quality levels.
constexpr SFormatRules WithQualityLevels(SFormatRules rules) {
    // Overrides only the quality range and the levels flag. Every other field passes through
    // unchanged, so kMp4Rules keeps its width and height steps of 2 and its takesTransparent of
    // false.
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
// clang-format off
constexpr SOutputFormat kFormats[] = {
    {.format = PublishFormat::Avi,
     .name = "avi",
     .extension = ".avi",
     .description = "AVI (alpha uncompressed and with the compressors that keep it)",
     .choiceText = "Publish as AVI (Importable to Flash)",
     .fileFilter = "Windows Video Files (*.avi)",
     .pagePlace = 0,
     .carriesAlpha = true,
     .movie = false,
     .rules = kAviRules},
    {.format = PublishFormat::Swf,
     .name = "swf",
     .extension = ".swf",
     .description = "SWF (Sorenson Spark or VP6)",
     .choiceText = "Publish as SWF file",
     .fileFilter = "Macromedia Flash Files (*.swf)",
     .pagePlace = 2,
     .carriesAlpha = false,
     .movie = false,
     .rules = WithQualityLevels({.sizeClearsCaches = true})},
    {.format = PublishFormat::Flv,
     .name = "flv",
     .extension = ".flv",
     .description = "FLV (Sorenson Spark or VP6)",
     .choiceText = "Publish as FLV file",
     .fileFilter = "Flash Video File (*.flv)",
     .pagePlace = 3,
     .carriesAlpha = false,
     .movie = false,
     .rules = WithQualityLevels({})},
    {.format = PublishFormat::ImageFiles,
     .name = "images",
     .extension = "",
     .description = "Picture sequence",
     .choiceText = "Publish as image files",
     .fileFilter = "",
     .pagePlace = 1,
     .carriesAlpha = true,
     .movie = false,
     .rules = kPictureRules},
    {.format = PublishFormat::GifAnimation,
     .name = "gif",
     .extension = ".gif",
     .description = "GIF animation (each pixel drawn or transparent)",
     .choiceText = "Publish as GIF animation",
     .fileFilter = "GIF Animation Files (*.gif)",
     .pagePlace = 4,
     .carriesAlpha = true,
     .movie = false,
     .rules = {}},
    {.format = PublishFormat::WebM,
     .name = "webm",
     .extension = ".webm",
     .description = "WebM (VP9)",
     .choiceText = "Publish as WebM movie",
     .fileFilter = "WebM Video Files (*.webm)",
     .pagePlace = 5,
     .carriesAlpha = true,
     .movie = true,
     .rules = WithQualityLevels({})},
    {.format = PublishFormat::Mp4,
     .name = "mp4",
     .extension = ".mp4",
     .description = "MP4 (H.264)",
     .choiceText = "Publish as MP4 movie",
     .fileFilter = "MPEG-4 Video Files (*.mp4)",
     .pagePlace = 6,
     .carriesAlpha = false,
     .movie = true,
     .rules = kMp4Rules},
    {.format = PublishFormat::Mov,
     .name = "mov",
     .extension = ".mov",
     .description = "MOV (ProRes 4444)",
     .choiceText = "Publish as MOV movie",
     .fileFilter = "QuickTime Movie Files (*.mov)",
     .pagePlace = 7,
     .carriesAlpha = true,
     .movie = true,
     .rules = WithQualityLevels({})},
};
// clang-format on
static_assert(std::size(kFormats) == kOutputFormatCount);

// Entries are set by position. The final flag is false exactly for JPEG and BMP, the two formats
// whose description says alpha goes into separate pictures.
constexpr SImageFileFormat kImageFormats[] = {
    {ImageFormat::Png, "png", ".png", "PNG sequence", "PNG Images", true},
    {ImageFormat::Tiff, "tiff", ".tif", "TIFF sequence", "TIFF Images", true},
    {ImageFormat::Jpeg, "jpeg", ".jpg", "JPEG sequence (alpha as separate pictures)", "JPEG Images", false},
    {ImageFormat::Bmp, "bmp", ".bmp", "BMP sequence (alpha as separate pictures)", "BMP Images", false},
};

// The words of a table's entries, each at its value.
template <typename Entry> std::vector<std::string> WordsByValue(std::span<const Entry> entries) {
    // The list has one slot per entry, and each entry writes its name at its own enum value. at()
    // throws std::out_of_range if a value is not below the entry count. A value with no entry
    // stays an empty string, and a repeated value keeps the name of the later entry.
    std::vector<std::string> words(entries.size());
    for (const Entry& entry : entries) {
        words.at(static_cast<std::size_t>(entry.format)) = entry.name;
    }
    return words;
}

} // namespace

// Returns a span over the static table, so it stays valid for the whole run.
std::span<const SOutputFormat> OutputFormats() {
    return kFormats;
}

const SOutputFormat* FindOutputFormat(PublishFormat format) {
    // A value past the end of the table gives null rather than reading out of bounds. For example,
    // with eight entries, value 8 returns null.
    const auto index = static_cast<std::size_t>(format);
    return index < std::size(kFormats) ? &kFormats[index] : nullptr;
}

const SOutputFormat* FindOutputFormat(std::string_view name) {
    // The name must match exactly and the match is case-sensitive, so "AVI" finds nothing and
    // returns null.
    const auto* entry = std::find_if(std::begin(kFormats), std::end(kFormats),
                                     [&](const SOutputFormat& format) { return format.name == name; });
    return entry != std::end(kFormats) ? entry : nullptr;
}

// Indexed by PublishFormat value, so a choice's word can be read at its enum's value whatever
// position its entry holds in the table.
std::vector<std::string> PublishFormatWords() {
    return WordsByValue(OutputFormats());
}

std::span<const SImageFileFormat> ImageFileFormats() {
    return kImageFormats;
}

// Scans rather than indexes, so the order of kImageFormats does not matter for this lookup.
const SImageFileFormat* FindImageFileFormat(ImageFormat format) {
    const auto* entry = std::find_if(std::begin(kImageFormats), std::end(kImageFormats),
                                     [&](const SImageFileFormat& image) { return image.format == format; });
    return entry != std::end(kImageFormats) ? entry : nullptr;
}

// Words for picture formats, indexed by ImageFormat value; this relies on each value being below
// the table's size of four.
std::vector<std::string> ImageFormatWords() {
    return WordsByValue(ImageFileFormats());
}
