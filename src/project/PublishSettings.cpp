/*
 * Keeps one settings record per publish format in records_, indexed by the PublishFormat value. It
 * applies each format's rules from the output-format table both in the setters and after a file is
 * loaded. Setters use editStage_ from the last BeginEdit for project sizes and kept aspect, and
 * record what they changed in changes_; EndEdit hands those flags back and clears them. Published
 * sizes are worked out on demand from the stored size, the stage and the format's rounding steps.
 * The record is serialized in two parts: the older formats, which every version holds, then the
 * three movie formats, which only version 6 holds.
 */
#include "project/PublishSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/Archive.h"

namespace {

// The movie formats in the order of their project record.
constexpr PublishFormat kMovieFormats[] = {PublishFormat::WebM, PublishFormat::Mp4, PublishFormat::Mov};
// MovieFormatsChosen compares against this value too, so a movie format left at it does not by
// itself make a file version 6.
constexpr int kDefaultMovieQuality = 2;

// Adds step - (value mod step) when value mod step is positive.
int RoundUpTo(int value, int step) {
    // RoundUpTo(7, 4) is 7 + 4 - 3 = 8, and RoundUpTo(8, 4) stays 8. A step of 1 leaves any value
    // as it is, and a negative value has a remainder of zero or less, so it is returned unchanged.
    return value % step > 0 ? value + step - value % step : value;
}

int ClampPublishSize(int size) {
    return std::clamp(size, kMinPublishSize, kMaxPublishSize);
}

// stageHeight x width / stageWidth in integer arithmetic.
int AspectHeight(int width, const SStageSize& stage) {
    const std::int64_t divisor = stage.width != 0 ? stage.width : 1; // a stored width of 0 must not divide
    // The product is taken in 64 bits so that height times width cannot overflow int; for example,
    // a 640x480 stage and width 320 give 480 * 320 / 640 = 240.
    const std::int64_t height = static_cast<std::int64_t>(stage.height) * width / divisor;
    return static_cast<int>(
        std::clamp<std::int64_t>(height, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The starting size of every format: both flags true, with the stage's width, height and frame
// rate.
SPublishSize FollowingSize(const SStageSize& stage) {
    return {true, true, stage.width, stage.height, stage.frameRate};
}

// MOV is for video editors, which take its alpha; the web formats show the workspace.
SVideoSettings StartingMovie(PublishFormat format, const SStageSize& stage) {
    const PublishBackground background =
        format == PublishFormat::Mov ? PublishBackground::Transparent : PublishBackground::Workspace;
    // The trailing false is createHtml. MovieFormatsChosen builds this same record for an empty
    // stage and compares quality, background and createHtml against it.
    return {{FollowingSize(stage), background, kDefaultMovieQuality}, false};
}

// The fields of a format that follows the order use-project-size, width, height, keep-aspect,
// frame rate (SWF, FLV, GIF and the movie formats).
void TransferFormatSize(CArchive& archive, SPublishSize& size) {
    // This field order is the file layout; reordering it would misread every existing project.
    archive.Transfer(size.useProjectSize);
    archive.Transfer(size.width);
    archive.Transfer(size.height);
    archive.Transfer(size.keepAspect);
    archive.Transfer(size.frameRate);
}

} // namespace

float ClampFrameRate(float frameRate) {
    // The negated comparison also catches NaN, which compares false with everything, and maps it
    // to kMinFrameRate; a rate above the range is capped at kMaxFrameRate.
    if (!(frameRate >= kMinFrameRate)) {
        return kMinFrameRate;
    }
    return std::min(frameRate, kMaxFrameRate);
}

bool IsMovieFormat(PublishFormat format) {
    const SOutputFormat* entry = FindOutputFormat(format);
    // A format missing from the output table counts as no movie format.
    return entry && entry->movie;
}

bool UsesQualityLevels(PublishFormat format) {
    return CPublishSettings::RulesOf(format).qualityLevels;
}

bool FormatTakesTransparent(PublishFormat format) {
    return CPublishSettings::RulesOf(format).takesTransparent;
}

int QualityQuantizer(int level) {
    static constexpr int kQuantizers[] = {4, 6, 8, 10, 15, 20};
    // The level is clamped to kBestQuality..kPoorestQuality before indexing, so any int picks one
    // of the six entries; QualityBitRate indexes the same way.
    return kQuantizers[std::clamp(level, kBestQuality, kPoorestQuality)];
}

int QualityBitRate(int level) {
    static constexpr int kBitRates[] = {1200, 800, 550, 400, 250, 150};
    return kBitRates[std::clamp(level, kBestQuality, kPoorestQuality)];
}

CPublishSettings::CPublishSettings() {
    // Reset runs with a default stage and default output locations. It assigns every slot its
    // variant alternative, which the typed accessors and FindVideo's get_if depend on.
    Reset({}, {});
}

void CPublishSettings::Reset(const SStageSize& stage, const SOutputDefaults& output) {
    chosenFormat_ = PublishFormat::Avi;
    flatColor_ = 0;
    videoCodec_ = VideoCodec::Sorenson;
    alpha_ = kDefaultPublishAlpha;
    movieName_ = "Movie";
    outputFolder_ = output.folder;
    outputPath_ = output.path;
    const SPublishSize size = FollowingSize(stage);
    // Here AVI gets SAviSettings, SWF and FLV get SVideoSettings, image files get SImageSettings
    // and GIF gets SGifSettings; the movie formats get SVideoSettings through ResetMovieFormats.
    Slot(PublishFormat::Avi) =
        SAviSettings{{size, PublishBackground::Transparent, 9000}, MakeFourCC('D', 'I', 'B', ' '), 15, 10};
    // SWF and FLV start alike except for createHtml, which is on only for SWF.
    Slot(PublishFormat::Swf) = SVideoSettings{{size, PublishBackground::Workspace, 4}, true};
    Slot(PublishFormat::Flv) = SVideoSettings{{size, PublishBackground::Workspace, 4}, false};
    Slot(PublishFormat::ImageFiles) =
        SImageSettings{{size, PublishBackground::Transparent, 90}, ImageFormat::Png, false};
    Slot(PublishFormat::GifAnimation) = SGifSettings{{size, PublishBackground::Workspace, 0}, kMaxGifColorBits};
    // These are the same starting records that a file from before the movie formats loads with, at
    // its own stage.
    ResetMovieFormats(stage);
}

void CPublishSettings::ResetMovieFormats(const SStageSize& stage) {
    for (PublishFormat format : kMovieFormats) {
        Slot(format) = StartingMovie(format, stage);
    }
}

// Each movie record is compared with StartingMovie's record. The stored width, height and rate are
// left out, since they follow the stage, but a cleared useProjectSize or keepAspect counts as a
// choice. Any difference makes NeedsMovieRecords store version 6.
bool CPublishSettings::MovieFormatsChosen() const {
    for (PublishFormat format : kMovieFormats) {
        const SVideoSettings& movie = Video(format);
        const SVideoSettings starting = StartingMovie(format, {});
        if (!movie.size.useProjectSize || !movie.size.keepAspect || movie.quality != starting.quality ||
            movie.background != starting.background || movie.createHtml != starting.createHtml) {
            return true;
        }
    }
    return false;
}

// A value read from a file outside the enumeration, even a negative one, converts to a size_t at
// or above kFormatCount and fails this check.
bool CPublishSettings::IsKnown(PublishFormat format) {
    return static_cast<std::size_t>(format) < kFormatCount;
}

// No range check here: each caller passes either a constant format or one that IsKnown has
// accepted.
const CPublishSettings::SAnyFormatSettings& CPublishSettings::Slot(PublishFormat format) const {
    return records_[static_cast<std::size_t>(format)];
}

CPublishSettings::SAnyFormatSettings& CPublishSettings::Slot(PublishFormat format) {
    return records_[static_cast<std::size_t>(format)];
}

const SFormatSettings* CPublishSettings::Find(PublishFormat format) const {
    if (!IsKnown(format)) {
        return nullptr;
    }
    // std::visit returns the SFormatSettings base of whichever alternative the slot holds, so
    // callers reach size, background and quality without knowing the format's own type.
    return std::visit([](const SFormatSettings& record) { return &record; }, Slot(format));
}

SFormatSettings* CPublishSettings::Find(PublishFormat format) {
    if (!IsKnown(format)) {
        return nullptr;
    }
    return std::visit([](SFormatSettings& record) { return &record; }, Slot(format));
}

// An unknown format gets default rules: steps of 1, a quality range of 0..0, no levels, and
// transparency taken.
const SFormatRules& CPublishSettings::RulesOf(PublishFormat format) {
    static const SFormatRules kUnknown;
    const SOutputFormat* entry = FindOutputFormat(format);
    return entry ? entry->rules : kUnknown;
}

const SVideoSettings& CPublishSettings::Video(PublishFormat format) const {
    const SVideoSettings* video = IsKnown(format) ? std::get_if<SVideoSettings>(&Slot(format)) : nullptr;
    // An unknown format, or a slot that is not SVideoSettings, falls back to the WebM record, so a
    // valid reference is always returned.
    return video ? *video : std::get<SVideoSettings>(Slot(PublishFormat::WebM));
}

SVideoSettings* CPublishSettings::FindVideo(PublishFormat format) {
    return IsKnown(format) ? std::get_if<SVideoSettings>(&Slot(format)) : nullptr;
}

int CPublishSettings::KeptAspectHeight(PublishFormat format, int width, const SStageSize& stage) {
    // The aspect height is raised to at least 1 before rounding. For example, a 641x480 stage and
    // width 1 give 480 / 641 = 0, which becomes 1, and a height step of 2 then makes it 2.
    return RoundUpTo(std::max(AspectHeight(width, stage), 1), RulesOf(format).storedHeightStep);
}

PublishBackground CPublishSettings::Background(PublishFormat format) const {
    const SFormatSettings* record = Find(format);
    return record ? record->background : PublishBackground::FlatColor;
}

// A value outside the three modes, such as one read from a file, becomes kDefaultPublishAlpha.
AlphaMode CPublishSettings::KnownAlphaModeOrDefault(AlphaMode mode) {
    return mode == AlphaMode::Classic || mode == AlphaMode::Straight || mode == AlphaMode::Premultiplied
               ? mode
               : kDefaultPublishAlpha;
}

// Fixes the stage that the following setters use for project sizes and kept aspect, and starts
// with no change recorded.
void CPublishSettings::BeginEdit(const SStageSize& stage) {
    editStage_ = stage;
    changes_ = {};
}

// Returns the flags gathered since BeginEdit and clears them, so a second EndEdit reports nothing.
SPublishChanges CPublishSettings::EndEdit() {
    return std::exchange(changes_, {});
}

// The field is marked as stored only when the value really differs, so setting the current value
// reports no change.
template <typename T> void CPublishSettings::Store(T& field, T value) {
    if (field != value) {
        field = value;
        changes_.stored = true;
    }
}

// A size change of a format whose rules set sizeClearsCaches also flags cachedSize; any other
// format only flags stored.
void CPublishSettings::NoteSizeChange(PublishFormat format) {
    changes_.stored = true;
    if (RulesOf(format).sizeClearsCaches) {
        changes_.cachedSize = true;
    }
}

void CPublishSettings::SetUseProjectSize(PublishFormat format, bool use) {
    SFormatSettings* record = Find(format);
    if (!record || record->size.useProjectSize == use) {
        return;
    }
    record->size.useProjectSize = use;
    // Turning project size on copies the edit stage into the stored size, rounded to the stored
    // steps; turning it off keeps the last stored values. This change goes through no
    // NoteSizeChange, so it never flags cachedSize.
    if (use) {
        const SFormatRules& rules = RulesOf(format);
        record->size.width = RoundUpTo(editStage_.width, rules.storedWidthStep);
        record->size.height = RoundUpTo(editStage_.height, rules.storedHeightStep);
        record->size.frameRate = editStage_.frameRate;
    }
    changes_.stored = true;
}

void CPublishSettings::SetKeepAspect(PublishFormat format, bool keep) {
    SFormatSettings* record = Find(format);
    if (!record || record->size.keepAspect == keep) {
        return;
    }
    record->size.keepAspect = keep;
    // Turning aspect on recomputes the height from the stored width and the edit stage; turning it
    // off leaves the height as it was.
    if (keep) {
        record->size.height = KeptAspectHeight(format, record->size.width, editStage_);
    }
    NoteSizeChange(format);
}

void CPublishSettings::SetWidth(PublishFormat format, int width) {
    SFormatSettings* record = Find(format);
    // The width is clamped before the comparison and rounded when stored. For example, with a
    // width step of 4, 322 is stored as 324, and with keepAspect the height then follows from 324.
    width = ClampPublishSize(width);
    if (!record || width == record->size.width) {
        return;
    }
    record->size.width = RoundUpTo(width, RulesOf(format).storedWidthStep);
    if (record->size.keepAspect) {
        record->size.height = KeptAspectHeight(format, record->size.width, editStage_);
    }
    NoteSizeChange(format);
}

void CPublishSettings::SetHeight(PublishFormat format, int height) {
    SFormatSettings* record = Find(format);
    // The height is clamped and rounded before the comparison, and it is stored even while
    // keepAspect is set; the next width change or aspect switch recomputes it.
    const int stored = RoundUpTo(ClampPublishSize(height), RulesOf(format).storedHeightStep);
    if (record && record->size.height != stored) {
        record->size.height = stored;
        NoteSizeChange(format);
    }
}

void CPublishSettings::SetFrameRate(PublishFormat format, float frameRate) {
    SFormatSettings* record = Find(format);
    const float stored = ClampFrameRate(frameRate);
    if (record && record->size.frameRate != stored) {
        record->size.frameRate = stored;
        NoteSizeChange(format);
    }
}

void CPublishSettings::SetBackground(PublishFormat format, PublishBackground background) {
    SFormatSettings* record = Find(format);
    // A Transparent background is ignored for a format whose rules refuse it (MP4); any other
    // background is stored.
    if (record && (background != PublishBackground::Transparent || FormatTakesTransparent(format))) {
        Store(record->background, background);
    }
}

void CPublishSettings::SetQuality(PublishFormat format, int quality) {
    SFormatSettings* record = Find(format);
    const SFormatRules& rules = RulesOf(format);
    if (record) {
        // The quality is clamped into the format's minQuality..maxQuality; an unknown format has
        // no record, so nothing is stored.
        Store(record->quality, std::clamp(quality, rules.minQuality, rules.maxQuality));
    }
}

void CPublishSettings::SetCreateHtml(PublishFormat format, bool create) {
    if (SVideoSettings* video = FindVideo(format)) {
        Store(video->createHtml, create);
    }
}

void CPublishSettings::SetAviCodec(std::uint32_t fourcc) {
    Store(Avi().codec, fourcc);
}

void CPublishSettings::SetAviKeyFrameRate(int frames) {
    Store(Avi().keyFrameRate, frames);
}

void CPublishSettings::SetAviDataRate(int rate) {
    Store(Avi().dataRate, rate);
}

void CPublishSettings::SetImageFormat(ImageFormat format) {
    Store(Image().imageFormat, format);
}

void CPublishSettings::SetSaveAlphaSeparately(bool separate) {
    Store(Image().saveAlphaSeparately, separate);
}

void CPublishSettings::SetGifColorBits(int bits) {
    // The GIF color bits are kept within kMinGifColorBits..kMaxGifColorBits, as ClampLoaded does
    // for loaded files.
    Store(Gif().colorBits, std::clamp(bits, kMinGifColorBits, kMaxGifColorBits));
}

void CPublishSettings::ChooseFormat(PublishFormat format) {
    Store(chosenFormat_, format);
}

void CPublishSettings::SetFlatColor(ColorRef color) {
    Store(flatColor_, color);
}

void CPublishSettings::SetVideoCodec(VideoCodec codec) {
    Store(videoCodec_, codec);
}

void CPublishSettings::SetAlpha(AlphaMode mode) {
    Store(alpha_, KnownAlphaModeOrDefault(mode));
}

void CPublishSettings::SetMovieName(const std::string& name) {
    Store(movieName_, name);
}

void CPublishSettings::SetOutputFolder(const std::string& folder) {
    Store(outputFolder_, folder);
}

void CPublishSettings::SetOutputPath(const std::string& path) {
    Store(outputPath_, path);
}

// Copies the stage into each format's stored size, rounded to its steps: every format when force
// is set, otherwise only those using the project size. Unlike the setters, it sets no change flag.
// Find cannot return null here, because each index is below kFormatCount.
void CPublishSettings::FollowStage(const SStageSize& stage, bool force) {
    for (std::size_t index = 0; index < kFormatCount; ++index) {
        const auto format = static_cast<PublishFormat>(index);
        SPublishSize& size = Find(format)->size;
        if (!force && !size.useProjectSize) {
            continue;
        }
        const SFormatRules& rules = RulesOf(format);
        size.width = RoundUpTo(stage.width, rules.storedWidthStep);
        size.height = RoundUpTo(stage.height, rules.storedHeightStep);
        size.frameRate = stage.frameRate;
    }
}

int CPublishSettings::PublishedWidth(PublishFormat format, const SStageSize& stage) const {
    const SFormatSettings* record = Find(format);
    if (!record) {
        return stage.width;
    }
    // A project-size format publishes the stage width, any other its stored width, each rounded to
    // the published step; for example, a width of 641 with a step of 2 publishes 642.
    const int width = record->size.useProjectSize ? stage.width : record->size.width;
    return RoundUpTo(width, RulesOf(format).publishedWidthStep);
}

int CPublishSettings::PublishedHeight(PublishFormat format, const SStageSize& stage) const {
    const SFormatSettings* record = Find(format);
    if (!record) {
        return stage.height;
    }
    const SFormatRules& rules = RulesOf(format);
    int height = record->size.height;
    // A project-size format that follows the stage height (AVI) takes the stage height. Otherwise
    // a kept aspect derives the height from the published width, and failing that the stored
    // height is used. For example, a 640x360 stage and width 854 give 360 * 854 / 640 = 480.
    if (record->size.useProjectSize && rules.followsStageHeight) {
        height = stage.height;
    } else if (record->size.keepAspect) {
        height = AspectHeight(PublishedWidth(format, stage), stage);
    }
    return RoundUpTo(height, rules.publishedHeightStep);
}

// Brings each record loaded from a file within what the setters allow. Sizes are clamped and then
// rounded to the stored steps, rate and quality are clamped, and a Transparent background that the
// format refuses becomes Workspace.
void CPublishSettings::ClampLoaded() {
    for (std::size_t index = 0; index < kFormatCount; ++index) {
        const auto format = static_cast<PublishFormat>(index);
        const SFormatRules& rules = RulesOf(format);
        SFormatSettings& record = *Find(format);
        record.size.width = RoundUpTo(ClampPublishSize(record.size.width), rules.storedWidthStep);
        record.size.height = RoundUpTo(ClampPublishSize(record.size.height), rules.storedHeightStep);
        record.size.frameRate = ClampFrameRate(record.size.frameRate);
        record.quality = std::clamp(record.quality, rules.minQuality, rules.maxQuality);
        if (record.background == PublishBackground::Transparent && !rules.takesTransparent) {
            record.background = PublishBackground::Workspace;
        }
    }
    // The GIF color bits are the only format-specific field clamped here.
    Gif().colorBits = std::clamp(Gif().colorBits, kMinGifColorBits, kMaxGifColorBits);
}

// This order, including the AVI and image-file field orders that differ from TransferFormatSize,
// is the file layout every version shares. The backgrounds come last, in their own order.
void CPublishSettings::SerializeOriginalFormats(CArchive& archive, std::int32_t version) {
    SAviSettings& avi = Avi();
    archive.Transfer(avi.size.useProjectSize);
    archive.Transfer(avi.size.keepAspect);
    archive.Transfer(avi.size.width);
    archive.Transfer(avi.size.height);
    archive.Transfer(avi.size.frameRate);
    archive.Transfer(avi.codec);
    archive.Transfer(avi.quality);
    archive.Transfer(avi.keyFrameRate);
    archive.Transfer(avi.dataRate);
    SVideoSettings& swf = *FindVideo(PublishFormat::Swf);
    TransferFormatSize(archive, swf.size);
    archive.Transfer(swf.quality);
    // SWF's createHtml exists only from version 5; loading an older file leaves the field
    // unchanged.
    if (version >= 5) {
        archive.Transfer(swf.createHtml);
    }
    SVideoSettings& flv = *FindVideo(PublishFormat::Flv);
    TransferFormatSize(archive, flv.size);
    archive.Transfer(flv.quality);
    SImageSettings& image = Image();
    archive.Transfer(image.size.useProjectSize);
    archive.Transfer(image.quality);
    archive.Transfer(image.size.width);
    archive.Transfer(image.size.height);
    archive.Transfer(image.size.keepAspect);
    archive.Transfer(image.imageFormat);
    archive.Transfer(image.size.frameRate);
    TransferFormatSize(archive, Gif().size);
    archive.Transfer(Gif().colorBits);
    for (PublishFormat format : {PublishFormat::ImageFiles, PublishFormat::GifAnimation, PublishFormat::Swf,
                                 PublishFormat::Flv, PublishFormat::Avi}) {
        archive.Transfer(Find(format)->background);
    }
}

// Written and read only in version 6, in kMovieFormats order: each movie format's size, quality,
// background and createHtml.
void CPublishSettings::SerializeMovieFormats(CArchive& archive) {
    for (PublishFormat format : kMovieFormats) {
        SVideoSettings& movie = *FindVideo(format);
        TransferFormatSize(archive, movie.size);
        archive.Transfer(movie.quality);
        archive.Transfer(movie.background);
        archive.Transfer(movie.createHtml);
    }
}
