#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "base/ColorRef.h"
#include "project/FormatTable.h"
#include "project/OutputDefaults.h"
#include "project/ProjectTypes.h"

class CArchive;

// The stage a format's size and rate follow while it uses the project size.
struct SStageSize {
    int width = 0;
    int height = 0;
    float frameRate = 0.0f;
};

// Size and frame-rate settings of one publish format.
struct SPublishSize {
    bool useProjectSize = true; // follow the stage size and frame rate
    bool keepAspect = true;     // the height follows the width in the stage's aspect
    int width = 0;
    int height = 0;
    float frameRate = 0.0f;
};

// What every publish format has. What quality means depends on the kind of format (below).
struct SFormatSettings {
    SPublishSize size;
    PublishBackground background = PublishBackground::Workspace;
    int quality = 0;
};

// AVI: the compressor and its own settings; quality is the compressor's (0..10000), not clamped.
struct SAviSettings : SFormatSettings {
    std::uint32_t codec = 0;
    int keyFrameRate = 0;
    int dataRate = 0;
};

// SWF, FLV and the movie formats (WebM, MP4, MOV): a quality level, 0 (best) .. 5 (poorest), and a
// web page written beside the movie (FLV has none: its flag is neither stored nor used).
struct SVideoSettings : SFormatSettings {
    bool createHtml = false;
};

// Picture files: the picture format, the alpha as separate BMP files, quality the JPEG quality.
struct SImageSettings : SFormatSettings {
    ImageFormat imageFormat = ImageFormat::Png;
    bool saveAlphaSeparately = false;
};

// Every format's stored sizes stay within these.
constexpr int kMinPublishSize = 10;
constexpr int kMaxPublishSize = 10000;
// The GIF palette sizes in bits.
constexpr int kMinGifColorBits = 1;
constexpr int kMaxGifColorBits = 8;

// Animated GIF: the palette size in bits, 1..8; it has no quality of its own.
struct SGifSettings : SFormatSettings {
    int colorBits = 8;
};

// The formats written through libavformat; projects that choose them or change their settings are
// stored with a newer record.
bool IsMovieFormat(PublishFormat format);
// Whether the format's quality is a level 0 (best) .. 5 (poorest): SWF, FLV and the movie formats.
bool UsesQualityLevels(PublishFormat format);
// Whether the format's setting takes a transparent background (a transparent MP4 is not taken).
bool FormatTakesTransparent(PublishFormat format);
// A frame rate within 1..100, for the stage and every format; anything not at least 1
// (not-a-number included) becomes 1.
float ClampFrameRate(float frameRate);
constexpr float kMinFrameRate = 1.0f;
constexpr float kMaxFrameRate = 100.0f;
// Quantiser and bit rate (kbit/s) of the quality levels 0 (best) to 5 (poor).
int QualityQuantizer(int level);
int QualityBitRate(int level);

// What an edit of the publish settings changed, which the document acts on once after it.
struct SPublishChanges {
    bool stored = false;     // a setting changed (or a width was given that differs before rounding)
    bool cachedSize = false; // a size or rate the effect caches were built for changed
};

// The publish settings of a project: the chosen format, one record per format in one table keyed
// by the format, and what all formats share. Everyone reads them; only the document changes them,
// through CEffectProject::EditPublish, whose edit calls the setters below. The setters clamp and
// round by the format's rules and note what they changed; they leave alone values outside
// PublishFormat (files keep them) and fields a format lacks. Those of a format's size see the
// stage the edit runs at.
class CPublishSettings {
public:
    CPublishSettings();

    // The record of a format, or null for a value outside PublishFormat.
    const SFormatSettings* Find(PublishFormat format) const;
    static const SFormatRules& RulesOf(PublishFormat format);
    const SAviSettings& Avi() const { return std::get<SAviSettings>(Slot(PublishFormat::Avi)); }
    const SImageSettings& Image() const { return std::get<SImageSettings>(Slot(PublishFormat::ImageFiles)); }
    const SGifSettings& Gif() const { return std::get<SGifSettings>(Slot(PublishFormat::GifAnimation)); }
    // The record of SWF, FLV or a movie format; WebM's for any other format.
    const SVideoSettings& Video(PublishFormat format) const;
    // The background setting of a format (flat color for an unknown one).
    PublishBackground Background(PublishFormat format) const;

    PublishFormat ChosenFormat() const { return chosenFormat_; }
    ColorRef FlatColor() const { return flatColor_; }
    // SWF and FLV share the video codec.
    VideoCodec GetVideoCodec() const { return videoCodec_; }
    // Applies to every format published with a transparent background.
    AlphaMode Alpha() const { return alpha_; }
    const std::string& MovieName() const { return movieName_; }
    const std::string& OutputFolder() const { return outputFolder_; }
    const std::string& OutputPath() const { return outputPath_; }

    // Choosing to follow the stage gives the stage's size: the effect caches are left alone.
    void SetUseProjectSize(PublishFormat format, bool use);
    void SetKeepAspect(PublishFormat format, bool keep);
    // Compared before rounding: a width that rounds to the stored one still counts as a change.
    void SetWidth(PublishFormat format, int width);
    void SetHeight(PublishFormat format, int height);
    void SetFrameRate(PublishFormat format, float frameRate);
    // A transparent background is not taken by a format that cannot carry alpha.
    void SetBackground(PublishFormat format, PublishBackground background);
    void SetQuality(PublishFormat format, int quality);
    void SetCreateHtml(PublishFormat format, bool create);
    void SetAviCodec(std::uint32_t fourcc);
    void SetAviKeyFrameRate(int frames);
    void SetAviDataRate(int rate);
    void SetImageFormat(ImageFormat format);
    void SetSaveAlphaSeparately(bool separate);
    void SetGifColorBits(int bits);
    void ChooseFormat(PublishFormat format);
    void SetFlatColor(ColorRef color);
    void SetVideoCodec(VideoCodec codec);
    // Values outside the enumeration are stored as the default.
    void SetAlpha(AlphaMode mode);
    void SetMovieName(const std::string& name);
    void SetOutputFolder(const std::string& folder);
    void SetOutputPath(const std::string& path);

    // The frame size the format publishes at the stage.
    int PublishedWidth(PublishFormat format, const SStageSize& stage) const;
    int PublishedHeight(PublishFormat format, const SStageSize& stage) const;
    // Whether a movie format holds a choice of its own (a size that follows the stage is the stage's).
    bool MovieFormatsChosen() const;
    // Values outside the enumeration become the default.
    static AlphaMode KnownAlphaModeOrDefault(AlphaMode mode);

private:
    // The document resets, edits and follows the stage; its file record reads and writes the
    // fields as they are, past the setters.
    friend class CEffectProject;
    friend class CProjectRecord;

    using SAnyFormatSettings = std::variant<SAviSettings, SVideoSettings, SImageSettings, SGifSettings>;
    static constexpr std::size_t kFormatCount = kOutputFormatCount;

    // Every setting at its starting value, every format following the stage.
    void Reset(const SStageSize& stage, const SOutputDefaults& output);
    // An edit: the setters called between these see that stage and note their changes.
    void BeginEdit(const SStageSize& stage);
    SPublishChanges EndEdit();
    // Copies the stage into every format that follows it (into all with force).
    void FollowStage(const SStageSize& stage, bool force);

    // The file records. The formats of before version 6 are stored field by field in the order of
    // their first releases; version 6 appends the movie formats. Loading leaves values as read:
    // ClampLoaded then keeps them within the ranges the setters keep.
    void SerializeOriginalFormats(CArchive& archive, std::int32_t version);
    void SerializeMovieFormats(CArchive& archive);
    void ClampLoaded();
    // The movie formats at their starting values, following the stage (a file from before them).
    void ResetMovieFormats(const SStageSize& stage);

    SAviSettings& Avi() { return std::get<SAviSettings>(Slot(PublishFormat::Avi)); }
    SImageSettings& Image() { return std::get<SImageSettings>(Slot(PublishFormat::ImageFiles)); }
    SGifSettings& Gif() { return std::get<SGifSettings>(Slot(PublishFormat::GifAnimation)); }
    static bool IsKnown(PublishFormat format);
    const SAnyFormatSettings& Slot(PublishFormat format) const;
    SAnyFormatSettings& Slot(PublishFormat format);
    SFormatSettings* Find(PublishFormat format);
    SVideoSettings* FindVideo(PublishFormat format);
    // The height that keeps the stage's aspect at that width, rounded by the format's rules.
    static int KeptAspectHeight(PublishFormat format, int width, const SStageSize& stage);
    // Stores a value that differs and notes the change.
    template <typename T> void Store(T& field, T value);
    // Notes a stored change of the format's size or rate.
    void NoteSizeChange(PublishFormat format);

    std::array<SAnyFormatSettings, kFormatCount> records_;
    PublishFormat chosenFormat_ = PublishFormat::Avi;
    ColorRef flatColor_ = 0;
    VideoCodec videoCodec_ = VideoCodec::Sorenson;
    AlphaMode alpha_ = kDefaultPublishAlpha;
    std::string movieName_;
    std::string outputFolder_;
    std::string outputPath_;
    // The edit in progress.
    SStageSize editStage_;
    SPublishChanges changes_;
};
