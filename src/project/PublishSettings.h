#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "project/FormatTable.h"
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

// The settings of every publish format: one record per format, in one table keyed by the format.
// The setters clamp and round by the format's rules and return whether anything stored changed;
// they leave alone values outside PublishFormat (files keep them) and fields a format lacks.
class CPublishSettings {
public:
    CPublishSettings();

    // Every format at its starting values, following the stage.
    void Reset(const SStageSize& stage);
    // The record of a format, or null for a value outside PublishFormat.
    const SFormatSettings* Find(PublishFormat format) const;
    static const SFormatRules& RulesOf(PublishFormat format);
    const SAviSettings& Avi() const { return std::get<SAviSettings>(Slot(PublishFormat::Avi)); }
    const SImageSettings& Image() const { return std::get<SImageSettings>(Slot(PublishFormat::ImageFiles)); }
    const SGifSettings& Gif() const { return std::get<SGifSettings>(Slot(PublishFormat::GifAnimation)); }
    // The record of SWF, FLV or a movie format; WebM's for any other format.
    const SVideoSettings& Video(PublishFormat format) const;
    SAviSettings& Avi() { return std::get<SAviSettings>(Slot(PublishFormat::Avi)); }
    SImageSettings& Image() { return std::get<SImageSettings>(Slot(PublishFormat::ImageFiles)); }
    SGifSettings& Gif() { return std::get<SGifSettings>(Slot(PublishFormat::GifAnimation)); }

    bool SetUseProjectSize(PublishFormat format, bool use, const SStageSize& stage);
    bool SetKeepAspect(PublishFormat format, bool keep, const SStageSize& stage);
    // Compared before rounding: a width that rounds to the stored one still counts as a change.
    bool SetWidth(PublishFormat format, int width, const SStageSize& stage);
    bool SetHeight(PublishFormat format, int height);
    bool SetFrameRate(PublishFormat format, float frameRate);
    // A transparent background is not taken by a format that cannot carry alpha.
    bool SetBackground(PublishFormat format, PublishBackground background);
    bool SetQuality(PublishFormat format, int quality);
    bool SetCreateHtml(PublishFormat format, bool create);
    // Copies the stage into every format that follows it (into all with force).
    void FollowStage(const SStageSize& stage, bool force);

    // The frame size the format publishes at the stage.
    int PublishedWidth(PublishFormat format, const SStageSize& stage) const;
    int PublishedHeight(PublishFormat format, const SStageSize& stage) const;

    // The file records. The formats of before version 6 are stored field by field in the order of
    // their first releases; version 6 appends the movie formats. Loading leaves values as read:
    // ClampLoaded then keeps them within the ranges the setters keep.
    void SerializeOriginalFormats(CArchive& archive, std::int32_t version);
    void SerializeMovieFormats(CArchive& archive);
    void ClampLoaded();
    // The movie formats at their starting values, following the stage (a file from before them).
    void ResetMovieFormats(const SStageSize& stage);
    // Whether a movie format holds a choice of its own (a size that follows the stage is the stage's).
    bool MovieFormatsChosen() const;

private:
    using SAnyFormatSettings = std::variant<SAviSettings, SVideoSettings, SImageSettings, SGifSettings>;
    static constexpr std::size_t kFormatCount = kOutputFormatCount;

    static bool IsKnown(PublishFormat format);
    const SAnyFormatSettings& Slot(PublishFormat format) const;
    SAnyFormatSettings& Slot(PublishFormat format);
    SFormatSettings* Find(PublishFormat format);
    SVideoSettings* FindVideo(PublishFormat format);
    // The height that keeps the stage's aspect at that width, rounded by the format's rules.
    static int KeptAspectHeight(PublishFormat format, int width, const SStageSize& stage);

    std::array<SAnyFormatSettings, kFormatCount> records_;
};
